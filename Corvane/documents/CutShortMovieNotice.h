#pragma once

#include "Corvane/services/ErrorPresenter.h"
#include "CorvaneCore/model/movie/MovieContent.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"

#include <vector>

namespace corvane {

// What the user is told when files of a movie document's recording are cut short, so that it
// plays only as far as they can be read: which of its files, and how much of each is left.
PresentableError cutShortMovieNotice(const std::vector<CutShortMovieFile>& files, const MovieContent& content);

} // namespace corvane
