/*
 * Derives the single status and DAT verdict of an image's result and the words that name them, and
 * decides whether a result counts against the run. StatusOf is the base that IsImageDamage and
 * IsDamage build on, while the DAT tests read only the checks.
 */
#include "core/image_result.h"

#include "disc/gcm_layout.h"

const char* StatusWord(TImageStatus status) {
  switch (status) {
    case TImageStatus::kUnreadable:
      return "unreadable";
    case TImageStatus::kNotWritten:
      return "not_written";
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
    case TImageStatus::kPresent:
      return "present";
    case TImageStatus::kSkipped:
      return "skipped";
    case TImageStatus::kWhole:
      break;
  }
  return "whole";
}

// The tests run in the enum's order: an error outranks damage, damage outranks a missing tail, and
// so on down to whole.
TImageStatus StatusOf(const TImageResult& result) {
  if (result.error) {
    return IsReadError(*result.error) ? TImageStatus::kUnreadable : TImageStatus::kNotWritten;
  }
  if (!result.unreadable.empty()) {
    return result.written ? TImageStatus::kSalvaged : TImageStatus::kDamaged;
  }
  if (result.info.MissingBytes != 0) return TImageStatus::kIncomplete;
  if (!result.checks.not_whole_reason.empty()) return TImageStatus::kNotWhole;
  if (result.same_as_earlier) return TImageStatus::kSameAsEarlier;
  if (result.present) return TImageStatus::kPresent;
  if (result.skipped) return TImageStatus::kSkipped;
  return TImageStatus::kWhole;
}

TDatResult DatResultOf(const TImageResult& result) {
  const TImageChecks& checks = result.checks;
  // Without hashes there is nothing the DAT could have judged, even if one was given.
  if (!checks.dat_asked || !checks.hashed) return TDatResult::kNotAsked;
  switch (checks.dat.kind) {
    case TDatVerdict::TKind::kMatch:
      return TDatResult::kMatch;
    case TDatVerdict::TKind::kPartial:
      return TDatResult::kPartial;
    case TDatVerdict::TKind::kNone:
      break;
  }
  return TDatResult::kNone;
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
  // kNotAsked gives an empty word.
  return "";
}

bool IsImageDamage(const TImageResult& result) {
  switch (StatusOf(result)) {
    case TImageStatus::kWhole:
    case TImageStatus::kSameAsEarlier:
    case TImageStatus::kPresent:
    case TImageStatus::kSkipped:
      return false;
    default:
      return true;
  }
}

bool IsDamage(const TImageResult& result) {
  // A skipped image was left as it was, so its DAT miss does not count.
  return IsImageDamage(result) || (MissesDat(result) && StatusOf(result) != TImageStatus::kSkipped);
}

bool MissesDat(const TImageResult& result) {
  return result.checks.dat_asked && result.checks.dat.kind != TDatVerdict::TKind::kMatch;
}

bool MissesDatAsPartOfADisc(const TImageResult& result) {
  const TImageChecks& checks = result.checks;
  // Only a hashed image (its CRC32 known) smaller than a whole GameCube disc qualifies, and only
  // if it was neither made whole nor looked up as a whole disc.
  return MissesDat(result) && !checks.whole_asked && !checks.dat_of_disc && !checks.crc32.empty() &&
         checks.size < gcm_layout::kGameCubeDiscSize;
}
