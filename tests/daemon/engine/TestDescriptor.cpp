// The engine's descriptor owner: each descriptor is closed exactly once, by whoever holds it last.
#include "Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

using lumatrel::engine::Descriptor;

namespace {

bool isOpen(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

TEST(Descriptor, ClosesWhatItHoldsLastAndNothingItHandedOver)
{
    Descriptor reader;
    Descriptor writer;
    ASSERT_TRUE(Descriptor::openPipe(O_CLOEXEC, reader, writer));
    int const readEnd = reader.get();
    int const writeEnd = writer.get();
    EXPECT_TRUE(fcntl(readEnd, F_GETFD) & FD_CLOEXEC);

    {
        Descriptor moved(std::move(reader));
        EXPECT_FALSE(reader.valid()); // a moved-from one holds nothing
        EXPECT_EQ(moved.get(), readEnd);
        Descriptor assigned;
        assigned = std::move(moved);
        EXPECT_TRUE(isOpen(readEnd));
    }
    EXPECT_FALSE(isOpen(readEnd));

    int const handedOver = writer.release();
    EXPECT_EQ(handedOver, writeEnd);
    writer.reset();
    EXPECT_TRUE(isOpen(writeEnd));
    Descriptor replacing(handedOver);
    replacing.reset(replacing.get()); // holding its own descriptor again keeps it open
    EXPECT_TRUE(isOpen(writeEnd));
    replacing.reset();
    EXPECT_FALSE(isOpen(writeEnd));
}

} // namespace
