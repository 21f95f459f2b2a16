/*
 * Builds each container over the decoder's own store and path, here rather than in the header
 * because the container classes are only forward-declared there.
 */
#include "Corvane/scripting/StringDecoderImpl.h"

#include "Corvane/scripting/StringKeyedDecodingContainer.h"
#include "Corvane/scripting/StringSingleValueDecodingContainer.h"
#include "Corvane/scripting/StringUnkeyedDecodingContainer.h"

namespace corvane {

StringKeyedDecodingContainer StringDecoderImpl::container() const { return {*store_, codingPath_}; }

StringUnkeyedDecodingContainer StringDecoderImpl::unkeyedContainer() const
{
    // The pairs are counted once, now; isAtEnd later compares the index with this fixed number.
    return {*store_, codingPath_, store_->count(codingPath_)};
}

StringSingleValueDecodingContainer StringDecoderImpl::singleValueContainer() const { return {*store_, codingPath_}; }

StringKeyedDecodingContainer StringUnkeyedDecodingContainer::nestedContainer() { return {*store_, nextPath()}; }

} // namespace corvane
