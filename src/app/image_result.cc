/*
 * Reduces an image's result to a status word and a DAT word for listings, and decides whether it
 * counts as damage. StatusOf checks its conditions in a fixed order: a read error outranks
 * unreadable sectors, which outrank missing bytes, then not-whole, same-as-earlier and skipped.
 * IsDamage builds on that status.
 */
#include "app/image_result.h"

const char* StatusWord(TImageStatus status) {
  switch (status) {
    case TImageStatus::kUnreadable:
      return "unreadable";
    case TImageStatus::kDamaged:
      return "damaged";
    case TImageStatus::kSalvaged:
      return "salvaged";
    case TImageStatus::kIncomplete:
      return "incomplete";
    case TImageStatus::kNotWhole:
      return "not_whole";
    case TImageStatus::kSameAsEarlier:
      return "same_as_earlier";
    case TImageStatus::kSkipped:
      return "skipped";
    case TImageStatus::kWhole:
      break;
  }
  return "whole";
}

TImageStatus StatusOf(const TImageResult& result) {
  if (result.read_error_code != 0) return TImageStatus::kUnreadable;
  if (!result.unreadable.empty()) {
    // With unreadable sectors, a written copy is salvaged and an unwritten one is damaged.
    return result.written ? TImageStatus::kSalvaged : TImageStatus::kDamaged;
  }
  if (result.info.MissingBytes != 0) return TImageStatus::kIncomplete;
  if (!result.checks.not_whole_reason.empty()) return TImageStatus::kNotWhole;
  if (result.same_as_earlier) return TImageStatus::kSameAsEarlier;
  if (result.skipped) return TImageStatus::kSkipped;
  return TImageStatus::kWhole;
}

TDatResult DatResultOf(const TImageResult& result) {
  const TImageChecks& checks = result.checks;
  // Only kNotAsked, kMatch or kNone come from here.
  if (!checks.dat_asked || !checks.hashed) return TDatResult::kNotAsked;
  return checks.dat_match ? TDatResult::kMatch : TDatResult::kNone;
}

const char* DatWord(TDatResult result) {
  switch (result) {
    case TDatResult::kNotAsked:
      break;
    case TDatResult::kMatch:
      return "match";
    case TDatResult::kPartial:
      return "partial";
    case TDatResult::kNone:
      return "none";
  }
  return "";
}

bool IsDamage(const TImageResult& result) {
  switch (StatusOf(result)) {
    case TImageStatus::kWhole:
    case TImageStatus::kSameAsEarlier:
      // A whole or repeated image still counts as damage when a DAT was asked for and did not
      // match.
      return result.checks.dat_asked && !result.checks.dat_match;
    case TImageStatus::kSkipped:
      return false;
    default:
      return true;
  }
}
