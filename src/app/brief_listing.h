// -l --brief: one line per image, so that what a shelf of discs holds fits
// one screen.
#ifndef ZOLVANE_APP_BRIEF_LISTING_H_
#define ZOLVANE_APP_BRIEF_LISTING_H_

#include <string>

#include "core/image_result.h"

// "#N  <ID6>  <region>  disc <d+1>  rev <v>  <extracted length>  <title>",
// "  (incomplete)" after an image that lacks data; for an image that cannot
// be read, "#N  cannot be read (<message>)". Text harmless on a terminal.
std::string BriefLine(const TImageResult& result, bool terminal);

#endif  // ZOLVANE_APP_BRIEF_LISTING_H_
