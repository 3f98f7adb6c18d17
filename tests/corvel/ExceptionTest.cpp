/*
 * Checks that an IEException reports code 0 and keeps its message, and that a default
 * InvalidOperationException has an empty message.
 */
#include "corvel/core/Exception.h"

#include <gtest/gtest.h>

using namespace corvel::core;

TEST(Exception, ComExceptionsCarryCodeZero)
{
    IEException e("Failed to create IE");
    EXPECT_EQ(e.code(), 0);
    EXPECT_STREQ(e.what(), "Failed to create IE");
    EXPECT_EQ(InvalidOperationException().message(), "");
}
