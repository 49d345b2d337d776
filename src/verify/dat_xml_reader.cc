#include "verify/dat_xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Bytes given to the parser at a time.
constexpr std::size_t kPart = 256 * 1024;
// The longest unfinished token (a comment, a tag with its attributes) that
// the parser may hold: it scans such a token again with every part that does
// not finish it, so without a bound one huge comment costs time by the square
// of its length and memory twice over. A real DAT's longest is a few KiB.
constexpr std::uint64_t kLongestToken = 1024 * 1024;

}  // namespace

struct TDatXmlReader::TState {
  XML_Parser parser = nullptr;
  TRomHandler on_rom;
  int depth = 0;  // elements open
  bool in_game = false;
  std::uint64_t games = 0;
  std::string game_name;
  bool refused = false;
  std::exception_ptr raised;
  std::uint64_t fed = 0;  // bytes given to the parser

  void Refuse() {
    refused = true;
    XML_StopParser(parser, XML_FALSE);
  }
};

namespace {

using TState = TDatXmlReader::TState;

std::string_view Attribute(const XML_Char** attributes, const char* name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (std::strcmp(attributes[0], name) == 0) return attributes[1];
  }
  return {};
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<TState*>(data);
  const int depth = state.depth++;
  if (depth == 0) {
    if (std::strcmp(name, "datafile") != 0) state.Refuse();
  } else if (depth == 1 && std::strcmp(name, "game") == 0) {
    state.in_game = true;
    ++state.games;
    state.game_name = Attribute(attributes, "name");
  } else if (depth == 2 && state.in_game && std::strcmp(name, "rom") == 0) {
    const TRomText rom{Attribute(attributes, "size"), Attribute(attributes, "crc"),
                       Attribute(attributes, "md5"), Attribute(attributes, "sha1")};
    try {
      state.on_rom(state.games - 1, state.game_name, rom);
    } catch (...) {
      // Nothing may unwind through the parser's C frames.
      state.raised = std::current_exception();
      state.Refuse();
    }
  }
}

void XMLCALL EndElement(void* data, const XML_Char*) {
  auto& state = *static_cast<TState*>(data);
  if (--state.depth == 1) state.in_game = false;
}

// A DAT needs no entities of its own: those that would read other files, or
// expand inside the document type, are refused outright.
void XMLCALL EntityDeclaration(void* data, const XML_Char*, int is_parameter_entity,
                               const XML_Char*, int, const XML_Char*, const XML_Char* system_id,
                               const XML_Char*, const XML_Char*) {
  auto& state = *static_cast<TState*>(data);
  if (is_parameter_entity != 0 || system_id != nullptr) state.Refuse();
}

}  // namespace

TDatXmlReader::TDatXmlReader(TRomHandler on_rom) : state_(new TState) {
  state_->on_rom = std::move(on_rom);
  state_->parser = XML_ParserCreate(nullptr);
  if (state_->parser == nullptr) throw std::bad_alloc();
  XML_SetUserData(state_->parser, state_.get());
  XML_SetElementHandler(state_->parser, StartElement, EndElement);
  XML_SetEntityDeclHandler(state_->parser, EntityDeclaration);
  XML_SetParamEntityParsing(state_->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

TDatXmlReader::~TDatXmlReader() {
  XML_ParserFree(state_->parser);
}

bool TDatXmlReader::Parse(const char* bytes, std::size_t count, bool last) {
  TState& state = *state_;
  if (state.refused) return false;
  do {
    const std::size_t part = std::min(count, kPart);
    const bool final_part = last && part == count;
    const XML_Status status =
        XML_Parse(state.parser, bytes, static_cast<int>(part), final_part ? XML_TRUE : XML_FALSE);
    if (state.raised) std::rethrow_exception(state.raised);
    state.fed += part;
    // After a part, the parser's position is where its unfinished token
    // starts.
    const XML_Index position = XML_GetCurrentByteIndex(state.parser);
    if (status != XML_STATUS_OK ||
        (position >= 0 && state.fed - static_cast<std::uint64_t>(position) > kLongestToken)) {
      state.refused = true;
      return false;
    }
    bytes += part;
    count -= part;
  } while (count != 0);
  return true;
}

bool TDatXmlReader::Feed(const char* bytes, std::size_t count) {
  return count == 0 || Parse(bytes, count, false);
}

bool TDatXmlReader::Finish() {
  return Parse(nullptr, 0, true);
}
