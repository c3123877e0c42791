/*
 * Checks row by row which number an errno gives, together with whether the parent folder exists,
 * and then that errnos outside the table don't get one of six of its numbers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fs/fs.h"

namespace kvl {
namespace {

TEST(FileErrorNumber, MapsTheErrnoTable) {
    struct Row {
        int error;
        bool parentExists;
        int number;
    };
    // ENOENT is the one errno tried both ways: 53 with a parent folder, 76 without.
    const Row rows[] = {
        {ENOENT, true, 53},    {ENOENT, false, 76}, {ENOTDIR, true, 76},      {EMFILE, true, 67},
        {ENFILE, true, 67},    {EACCES, true, 70},  {EPERM, true, 70},        {EROFS, true, 70},
        {ETXTBSY, true, 70},   {EBUSY, true, 70},   {ENXIO, true, 71},        {ENODEV, true, 71},
        {ENOMEDIUM, true, 71}, {EISDIR, true, 75},  {ENAMETOOLONG, true, 75}, {ELOOP, true, 75},
        {EEXIST, true, 75},    {EINVAL, true, 75},  {EIO, true, 57},          {ENOSPC, true, 61},
        {EDQUOT, true, 61},    {EFBIG, true, 61},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.error) + (row.parentExists ? " parent" : " no parent"));
        EXPECT_EQ(fs::fileErrorNumber(row.error, row.parentExists), row.number);
    }
    // 57 and 61 are in the table too but are not ruled out here, so an errno from outside may
    // still give them.
    for (int outside : {EAGAIN, EXDEV, ESTALE}) {
        int number = fs::fileErrorNumber(outside, true);
        for (int known : {53, 67, 70, 71, 75, 76})
            EXPECT_NE(number, known) << outside;
    }
}

} // namespace
} // namespace kvl
