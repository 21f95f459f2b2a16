#pragma once

#include "CorvaneCore/composition/MovExporter.h"

namespace corvane {

// The movie of MovExporter as an MPEG-4 file, with its header first for playback while loading.
class MP4Exporter : public MovExporter {
public:
    using MovExporter::MovExporter;

    MovieContainer fileType() const override { return MovieContainer::mpeg4; }
};

} // namespace corvane
