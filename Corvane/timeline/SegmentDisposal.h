#pragma once

#include <QObject>

#include <cstddef>
#include <vector>

namespace corvane {

class MovieTrackSegmentView;

// Deletes the segments a row let go all at once (a reload of the row), a few milliseconds' worth
// at each turn of the event loop: a row of a hundred thousand segments would otherwise hold the
// event loop while they all go. The segments must hear of nothing any more (detached); those
// left when the application ends go with it.
class SegmentDisposal : public QObject {
    Q_OBJECT

public:
    static void dispose(std::vector<MovieTrackSegmentView*> segments);
    ~SegmentDisposal() override;

private:
    explicit SegmentDisposal(std::vector<MovieTrackSegmentView*> segments);
    void deleteSome();

    std::vector<MovieTrackSegmentView*> segments_;
    std::size_t deleted_ = 0;
};

} // namespace corvane
