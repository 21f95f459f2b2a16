/*
 * Implements the recorder interface without capturing anything: start and both record overloads
 * ignore their arguments and return an internalError, so a caller goes straight to its failure
 * path.
 */
#pragma once

// The recorder until the recording issue builds it: every request is refused as unavailable.

#include "Corvane/recording/RecordManager.h"

namespace corvane {

class StandInRecordManager : public RecordManager {
public:
    std::expected<void, RecordError> start(const std::vector<AssetType>&, unsigned) override
    {
        return std::unexpected(RecordError::internalError("recording is not available"));
    }
    std::expected<bool, RecordError> record(std::uint32_t, bool) override
    {
        return std::unexpected(RecordError::internalError("recording is not available"));
    }
    std::expected<void, RecordError> record(std::uint32_t, const std::optional<QRect>&, bool) override
    {
        return std::unexpected(RecordError::internalError("recording is not available"));
    }
    const std::optional<Assets>& assets() const override { return assets_; }

private:
    // Nothing assigns it, so assets() reports none; it is a member because assets() returns a
    // reference that must outlive the call.
    std::optional<Assets> assets_;
};

} // namespace corvane
