/*
 * Keeps released blocks in order of release and hands them out again by exact size. The cache
 * itself frees nothing: keep() and releaseAll() return the blocks that leave, so the caller can
 * free them after the lock is dropped.
 */
#include "dataProcessor/processing/blocks/blockCache.h"

#include <iterator>

namespace signalAnalyzer {

BlockCache::BlockCache(std::size_t otherBytesLimit, std::size_t blocksLimit)
    : _otherBytesLimit(otherBytesLimit), _blocksLimit(blocksLimit)
{
}

void *BlockCache::take(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->bytes == bytes) {
            void *base = it->base;
            _bytes -= bytes;
            // A reverse iterator's base() is one element further on, hence the step by next() to
            // erase the matched entry itself.
            _entries.erase(std::next(it).base());
            return base;
        }
    }
    return nullptr;
}

std::vector<void *> BlockCache::keep(void *base, std::size_t bytes)
{
    std::vector<void *> leaving;
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.push_back({base, bytes});
    _bytes += bytes;
    // Ends at the latest with one entry left, which overBounds() accepts whatever its size.
    while (overBounds()) {
        // The largest stays: with two or more entries the oldest other one is first or second.
        const auto oldest = _entries.begin() == largest() ? std::next(_entries.begin()) : _entries.begin();
        leaving.push_back(oldest->base);
        _bytes -= oldest->bytes;
        _entries.erase(oldest);
    }
    return leaving;
}

std::vector<void *> BlockCache::releaseAll()
{
    std::vector<void *> leaving;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Entry &entry : _entries)
        leaving.push_back(entry.base);
    _entries.clear();
    _bytes = 0;
    return leaving;
}

std::size_t BlockCache::keptBytes() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _bytes;
}

bool BlockCache::overBounds() const
{
    if (_entries.size() < 2)
        return false;
    // The largest is exempt from the byte limit but counts as a block. With a limit of 256, sizes
    // 300, 200 and 100 leave 300 beside the largest, so one must go.
    return _bytes - largest()->bytes > _otherBytesLimit || _entries.size() > _blocksLimit;
}

std::vector<BlockCache::Entry>::const_iterator BlockCache::largest() const
{
    auto found = _entries.begin();
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
        if (it->bytes >= found->bytes)
            found = it;
    return found;
}

} // namespace signalAnalyzer
