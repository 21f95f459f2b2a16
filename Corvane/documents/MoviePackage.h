#pragma once

#include "Corvane/documents/CorvaneDocument.h"
#include "CorvaneCore/model/movie/MovieContent.h"

#include <expected>
#include <functional>

namespace corvane {

// A new movie document's package, made away from the GUI thread: a recording of several
// gigabytes takes seconds to copy. The package is made whole under its partial name (its
// settings, its content record and the copies of the movie's files in "Assets") and renamed into
// place at the end, so a failed copy (a full disk, an unreadable file) or a crash leaves no
// package behind. Safe on any thread; no document is touched.
//
// `state` is the new document's state (settings, package URL); without a URL nothing is copied
// and the record names no file, as a document without a package keeps none. `progress` is given
// the share of the bytes copied so far, from 0 to 1, at most once per whole percent.
using MoviePackageProgress = std::function<void(double copied)>;
std::expected<ContentData, CorvaneDocumentError> makeMoviePackage(const MovieContent& movie, DocumentState state,
                                                                  const MoviePackageProgress& progress = {});

} // namespace corvane
