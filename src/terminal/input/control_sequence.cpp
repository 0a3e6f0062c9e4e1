#include "terminal/input/control_sequence.h"

#include <algorithm>

namespace zz::terminal {

namespace {

constexpr int kLargestParameter = 1000000;

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

void ControlSequence::begin(Kind kind) {
  kind_ = kind;
  leader_ = 0;
  parameters_.clear();
  current_ = -1;
  anyParameter_ = false;
  intermediates_ = false;
  dollar_ = false;
  final_ = 0;
  length_ = 0;
  text_.clear();
}

// SS3 sequences have no leader, colons or intermediates. rxvt's Shift forms end in '$'
// after at most one number (CSI 2 $), where a mode report goes on to its 'y' (CSI ? n ; m $
// y, CSI n ; m $ y); after a leader or a second number the '$' can only be a report's.
ControlSequence::Step ControlSequence::add(char c) {
  const bool csi = kind_ == Kind::kCsi;
  if (dollar_) {
    dollar_ = false;
    if (c != 'y') {
      endAtDollar();
      return Step::kEndedBefore;
    }
    intermediates_ = true;  // a mode report
  }
  const bool counted = !overlong();
  const bool first = length_ == 0;
  if (IsFinal(c)) {
    final_ = c;
  } else if (c >= '0' && c <= '9') {
    if (counted)
      current_ = std::min((current_ < 0 ? 0 : current_) * 10 + (c - '0'), kLargestParameter);
    anyParameter_ = true;
  } else if (c == ';' || (csi && c == ':')) {
    if (counted) parameters_.push_back(current_);
    current_ = -1;
    anyParameter_ = true;
  } else if (csi && first && c >= '<' && c <= '?') {
    leader_ = c;
  } else if (csi && c == '$' && leader_ == 0 && parameters_.empty() && !intermediates_) {
    dollar_ = true;
  } else if (csi && c >= 0x20 && c <= 0x3F) {
    intermediates_ = true;
  } else {
    return Step::kBroken;
  }
  if (counted) {
    ++length_;
    if (overlong()) {
      text_.clear();
    } else {
      text_ += c;
    }
  }
  if (final_ == 0) return Step::kMore;
  endParameters();
  return Step::kFinal;
}

void ControlSequence::endAtDollar() {
  dollar_ = false;
  final_ = '$';
  endParameters();
}

void ControlSequence::endParameters() {
  if (anyParameter_ && !overlong()) parameters_.push_back(current_);
}

}  // namespace zz::terminal
