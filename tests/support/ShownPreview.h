#pragma once

#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "tests/support/EventLoopWait.h"

#include <QImage>

namespace corvane::testing {

// The editor's preview once the still asked for last is rendered and shown: previews render on
// the thread pool and come back through the event loop.
inline const QImage& shownPreview(const MainViewController& view)
{
    waitFor([&view] { return !view.isRenderingPreview(); }, 60000);
    return view.imageView->image();
}

} // namespace corvane::testing
