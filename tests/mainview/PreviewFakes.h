#pragma once

// Fakes of the player, the overlay and the timeline that record what the editor asks of them.

#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/ParameterizableView.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "tests/support/FakeMoviePlayerEngine.h"

#include <vector>

namespace corvane::testing {

class FakeParameterizableView : public ParameterizableView {
public:
    void setContentRects(const ParameterizableContentsRects& rects) override
    {
        contentRects.push_back(rects);
        ParameterizableView::setContentRects(rects);
    }
    void setContentRect(const QRectF& rect) override
    {
        contentRect.push_back(rect);
        ParameterizableView::setContentRect(rect);
    }
    void setNeedsDisplay() override { ++displays; }
    // The types the test gives, when it gives any.
    std::map<int, QString> entityTypes() const override
    {
        return types.empty() ? ParameterizableView::entityTypes() : types;
    }

    std::vector<ParameterizableContentsRects> contentRects;
    std::vector<QRectF> contentRect;
    int displays = 0;
    std::map<int, QString> types;
};

class FakeOverlayController : public ParameterizableViewController {
public:
    explicit FakeOverlayController(FakeParameterizableView& view) : view_(view) {}
    ParameterizableView* view() const override { return &view_; }
    void reloadAnnotations(const AnnotationSettingsList& annotations) override
    {
        reloads.push_back(annotations);
        ParameterizableViewController::reloadAnnotations(annotations);
    }
    void syncSelection() override { ++syncs; }

    std::vector<AnnotationSettingsList> reloads;
    int syncs = 0;

private:
    FakeParameterizableView& view_;
};

// The player over a fake engine, which tells how many are connected to its signals and can tick.
class FakePlayer : public WFAVPlayer {
public:
    FakePlayer() : FakePlayer(std::make_shared<FakeMoviePlayerEngines>()) {}

    int contextReceivers() const { return receivers(SIGNAL(playerItemContextChanged(corvane::WFAVPlayerItemContext))); }
    int rateReceivers() const { return receivers(SIGNAL(rateChanged(float))); }
    void replaceCurrentItem() override
    {
        ++replacements;
        WFAVPlayer::replaceCurrentItem();
    }
    void setUpPlayerItem(const WFAVPlayerItemParts& parts) override
    {
        ++itemsSetUp;
        WFAVPlayer::setUpPlayerItem(parts);
    }
    // Every time observer, whether or not an engine is there to tick.
    void tick(RationalTime time)
    {
        const auto observers = timeObservers();
        for (const auto& [key, observer] : observers) observer(*this, time);
    }
    // The engine of the current item; none before the first movie item and after a reset.
    FakeMoviePlayerEngine* engine() const { return engines_->made > enginesDropped_ ? engines_->last : nullptr; }
    void reset() override
    {
        WFAVPlayer::reset();
        enginesDropped_ = engines_->made;
    }

    int replacements = 0;
    int itemsSetUp = 0;

private:
    explicit FakePlayer(std::shared_ptr<FakeMoviePlayerEngines> engines)
        : WFAVPlayer(engines->maker()), engines_(std::move(engines))
    {
    }
    std::shared_ptr<FakeMoviePlayerEngines> engines_;
    // How many engines were made when the last reset dropped the engine.
    int enginesDropped_ = 0;
};

class FakeTracks : public MovieTracksViewController {
public:
    void reloadTracks() override { ++reloads; }
    void seek(RationalTime time) override { seeks.push_back(time); }

    int reloads = 0;
    std::vector<RationalTime> seeks;
};

// An editor driving the fakes, its documents shown without a documents manager.
struct PreviewEditor {
    FakeParameterizableView overlay;
    MainViewController editor;
    FakePlayer* player = nullptr;
    FakeOverlayController* overlayController = nullptr;

    explicit PreviewEditor(MainViewServices services = MainViewServices::standard())
        : editor(nullptr, std::move(services))
    {
        auto fakePlayer = std::make_unique<FakePlayer>();
        player = fakePlayer.get();
        editor.setMoviePlayer(std::move(fakePlayer));
        auto controller = std::make_unique<FakeOverlayController>(overlay);
        overlayController = controller.get();
        editor.setParametizableViewController(std::move(controller));
    }
};

} // namespace corvane::testing
