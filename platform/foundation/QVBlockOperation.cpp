#include "foundation/QVBlockOperation.h"

#include <utility>

void QVBlockOperation::main()
{
    // Moved out so that what the block holds is released when it is done.
    if (std::function<void()> block = std::exchange(m_block, nullptr))
        block();
}
