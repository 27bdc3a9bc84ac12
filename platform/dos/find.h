#pragma once
// The state of find-first searches kept between calls.

namespace dos::internal {

void ForgetAllSearches();

}  // namespace dos::internal
