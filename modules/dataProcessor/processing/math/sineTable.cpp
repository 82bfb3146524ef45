#include "dataProcessor/processing/math/sineTable.h"

#include <cmath>

namespace signalAnalyzer {
namespace math {

// Built before ordinary static objects of the library, so that tables or
// generators made during static initialisation elsewhere can already use it.
const SineTable::Table SineTable::_table __attribute__((init_priority(200)));

SineTable::Table::Table()
{
    generate();
}

void SineTable::Table::generate()
{
    const double step = 3.141592653589793 / (2.0 * (_size - 1));
    for (int i = 0; i < _size; ++i)
        _values[i] = std::sin(i * step);
    // Guard entry: the interpolation at q = 0.25 reads it with weight 0.
    _values[_size] = 1.0;
}

} // namespace math
} // namespace signalAnalyzer
