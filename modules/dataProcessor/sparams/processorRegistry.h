#pragma once

// Registries that create processing objects by name. Each product registers itself while the
// engine library is loaded, through one static TypeRegistrator per name; users create objects by
// name and pass an order on to the next consumer when no object comes back.

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace signalAnalyzer {
namespace details {

template <typename Product, typename Key, typename Creator> class Factory
{
public:
    // One registry per template instance, built on first use, so static registrations work in
    // any initialisation order of the library's translation units.
    static Factory &instance()
    {
        static Factory registry;
        return registry;
    }

    // The first registration of a name wins; later ones have no effect.
    void registerType(const Key &name, Creator creator) { _creators.emplace(name, std::move(creator)); }

    bool isRegistered(const Key &name) const { return _creators.count(name) != 0; }

    // Null for a name that is not registered; otherwise what the creator returns (its exceptions
    // pass to the caller). The caller owns the product.
    template <typename... Args> Product createObj(const Key &name, Args &&...args) const
    {
        const auto it = _creators.find(name);
        if (it == _creators.end())
            return Product{};
        return it->second(std::forward<Args>(args)...);
    }

private:
    Factory() = default;
    std::unordered_map<Key, Creator> _creators;
};

template <typename FactoryType> class TypeRegistrator
{
public:
    template <typename Creator> TypeRegistrator(const std::string &name, Creator creator)
    {
        FactoryType::instance().registerType(name, std::move(creator));
    }
};

} // namespace details
} // namespace signalAnalyzer
