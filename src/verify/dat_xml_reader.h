// Logiqx XML DATs read as a stream: each rom of each game is handed on as
// it is parsed, so that memory does not grow with the file.
#ifndef ZOLVANE_VERIFY_DAT_XML_READER_H_
#define ZOLVANE_VERIFY_DAT_XML_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A <rom>'s values as the DAT writes them; empty when missing.
struct TRomText {
  std::string_view size, crc, md5, sha1;
};

class TDatXmlReader {
 public:
  // `on_rom` gets every <rom> of every <game> of the <datafile> root, with
  // its game's number (from 0, in file order) and name.
  using TRomHandler =
      std::function<void(std::uint64_t game, std::string_view name, const TRomText& rom)>;

  explicit TDatXmlReader(TRomHandler on_rom);
  ~TDatXmlReader();
  TDatXmlReader(const TDatXmlReader&) = delete;
  TDatXmlReader& operator=(const TDatXmlReader&) = delete;

  // Parses the next bytes of the document; false once it is known not to be
  // a Logiqx DAT (then feed no more). Raises what `on_rom` raised.
  bool Feed(const char* bytes, std::size_t count);
  // After the last bytes: true when the whole document was a Logiqx DAT.
  bool Finish();

  // The parse's state, which the parser's callbacks reach.
  struct TState;

 private:
  bool Parse(const char* bytes, std::size_t count, bool last);

  std::unique_ptr<TState> state_;
};

#endif  // ZOLVANE_VERIFY_DAT_XML_READER_H_
