#pragma once

#include "CorvaneCore/capture/ClickRange.h"
#include "CorvaneCore/capture/HotKeyRange.h"
#include "CorvaneCore/capture/HotKeysOptions.h"
#include "CorvaneCore/capture/InputEntry.h"
#include "CorvaneCore/capture/InputInfos.h"
#include "CorvaneCore/capture/MetadataSaveError.h"
#include "CorvaneCore/capture/MousePosition.h"
#include "commons/geometry/Rect.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TimeRange.h"

#include <QPainterPath>

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class KeyDownEventsRecorder;

// The input of a screen recording, one entry per recorded main-video frame: mouse location and
// buttons, cursor, modifiers and key pressed. A metadata is either being recorded (record()) or,
// once read back from its file, analysed and queried; never both.
//
// Entries carry absolute times of the capture clock; every analysis and query takes and gives
// times relative to the first entry. Only the cursors and the entries are saved.
//
// Threads: record() runs on one capture thread. The analysis (buildMousePath(),
// computeHotKeyRanges()) runs once before any query; queries may then run on several threads.
class Metadata {
public:
    Metadata() = default;
    Metadata(const Metadata&) = delete;
    Metadata& operator=(const Metadata&) = delete;

    // --- Set by the capture stream before recording.
    // Bounds of the recorded display in global coordinates, in points.
    const wren::Rect& refRect() const { return refRect_; }
    void setRefRect(const wren::Rect& rect) { refRect_ = rect; }
    // Top-left corner of the recorded area inside the display, in points.
    const wren::Point& origin() const { return origin_; }
    void setOrigin(const wren::Point& point) { origin_ = point; }
    // Pixels per point of the recorded display on each axis.
    const wren::Size& ratio() const { return ratio_; }
    void setRatio(const wren::Size& size) { ratio_ = size; }

    // --- The file.
    // Writes the JSON file whole beside `url` and then moves it there, replacing any file.
    std::expected<void, MetadataSaveError> save(const std::filesystem::path& url) const;
    // A metadata read from JSON text; none (after one error log entry) when the text is not a
    // complete metadata file.
    static std::shared_ptr<Metadata> import(std::string_view string);

    // --- Recording.
    // Appends the entry of one main-video frame; a frame without a usable attachment or without a
    // presentation time adds nothing. The key comes from the process's key-down recorder.
    void record(const SampleBuffer& buffer);
    void record(const SampleBuffer& buffer, const KeyDownEventsRecorder& recorder);

    // --- Analysis.
    // From 0 to the last entry; the empty range at zero without entries.
    TimeRange timeRange() const;
    // Computes the click ranges and the polyline through every mouse location.
    void buildMousePath();
    // Appends the click ranges of the entries: each run of entries with the same buttons down,
    // closed by the release even when the run is one entry long.
    void computeClickRanges();
    // Fills the hot-key ranges unless already filled.
    void computeHotKeyRanges();
    bool shouldShowHotKey(Modifiers modifiers, std::uint16_t keyCode) const;

    HotKeysOptions hotkeysOptions() const { return hotkeysOptions_; }
    // Always empties the hot-key ranges, so that they are computed again with the new options.
    void setHotkeysOptions(HotKeysOptions options);
    const std::vector<ClickRange>& clickRanges() const { return clickRanges_; }
    const std::vector<HotKeyRange>& hotKeyRanges() const { return hotKeyRanges_; }
    const std::optional<QPainterPath>& mousePath() const { return mousePath_; }

    // --- Queries (relative times).
    std::optional<ClickRange> clickRange(const RationalTime& time) const;
    std::optional<HotKeyRange> hotKeyRange(const RationalTime& time) const;
    // The state of the last entry at or before `time`, with the mouse location interpolated
    // toward the next entry; none at or before the first entry.
    std::optional<InputInfos> inputInfos(const RationalTime& time) const;
    // Fills the cursor fields of `infos` from the entry's cursor, when it has a picture.
    void cursorImage(const InputEntry& entry, InputInfos& infos) const;
    std::vector<MousePosition> mousePositions(const TimeRange& range) const;

private:
    friend DecodeStatus decodeValue(const Json& json, Metadata& value);
    friend Encoded encodeValue(const Metadata& value);

    RationalTime relativeTime(const InputEntry& entry) const;

    wren::Rect refRect_;
    wren::Point origin_;
    wren::Size ratio_{1.0, 1.0};
    std::map<std::string, CursorImage> cursors_;
    std::vector<InputEntry> entries_;
    HotKeysOptions hotkeysOptions_ = HotKeysOptions::functionKeys;
    std::vector<ClickRange> clickRanges_;
    std::vector<HotKeyRange> hotKeyRanges_;
    mutable std::mutex lock_; // held around lookups in cursors_
    std::optional<QPainterPath> mousePath_;
};

// "cursors" and "entries" are required.
DecodeStatus decodeValue(const Json& json, Metadata& value);
Encoded encodeValue(const Metadata& value);

} // namespace corvane
