/*
 * Turns an environment variable into a thread count, falling back to the default when it is unset
 * or empty.
 */
#include "readers.h"

#include <cstdlib>
#include <string>

#include "core/run.h"

namespace kvl::test {

std::size_t testReaders() {
    const char* given = std::getenv("KVL_TEST_READERS");
    if (given == nullptr || *given == 0)
        return ahead::defaultReaders();
    // Text that does not start with a number makes stoul throw.
    return static_cast<std::size_t>(std::stoul(given));
}

} // namespace kvl::test
