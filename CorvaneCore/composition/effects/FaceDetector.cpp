#include "CorvaneCore/composition/effects/FaceDetector.h"

namespace corvane {

std::shared_ptr<FaceDetector> FaceDetector::make() { return nullptr; }

} // namespace corvane
