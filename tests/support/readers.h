// How many threads read the trees in the runs of a test program: KVL_TEST_READERS, which CTest sets for each
// of the two runs of the walk's tests (several, and one), or the machine's default.
#pragma once

#include <cstddef>

namespace kvl::test {

std::size_t testReaders();

} // namespace kvl::test
