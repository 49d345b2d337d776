// The heap use of this test program, to check that the reader's memory stays
// small whatever container it reads.
#ifndef ZOLVANE_TESTS_BOUNDS_HEAP_METER_H_
#define ZOLVANE_TESTS_BOUNDS_HEAP_METER_H_

#include <cstddef>

namespace heap_meter {

// Starts a new peak from the bytes in use now.
void ResetPeak();
std::size_t Live();
// The most bytes in use at once since the last ResetPeak.
std::size_t Peak();

}  // namespace heap_meter

#endif  // ZOLVANE_TESTS_BOUNDS_HEAP_METER_H_
