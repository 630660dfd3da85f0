#pragma once

#include "support/image_difference.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tessavane::testing {

// The widget that draws a kept look and the one that copies it both show what the plain widget shows, within 2 levels
// per channel.
inline void expectThePlainLook(QWidget& plain, QWidget& drawing, QWidget& copying, const char* name)
{
    const QImage expected = plain.grab().toImage();
    EXPECT_LE(largestChannelDifference(drawing.grab().toImage(), expected), 2) << name << ", drawn";
    EXPECT_LE(largestChannelDifference(copying.grab().toImage(), expected), 2) << name << ", copied";
}

} // namespace tessavane::testing
