#include "rtl/errors.h"

#include "rtl/platform.h"

namespace rtl {

namespace {

struct TErrorMessage {
  int code;
  const char* message;
};

// Codes without an entry are reported by number.
constexpr TErrorMessage kMessages[] = {
    {kErrorFileNotFound, "Fichier introuvable"},
    {kErrorPathNotFound, "Nom de fichier incorrect"},
    {kErrorTooManyOpenFiles, "Trop de fichiers ouverts"},
    {kErrorAccessDenied, "Accès au fichier refusé"},
    {kErrorReadPastEnd, "Lecture au-delà de la fin de fichier"},
    {kErrorRtlDiskFull, "Disque plein"},
    {kErrorInvalidNumber, "Saisie numérique incorrecte"},
};

}  // namespace

std::string InOutErrorMessage(int code) {
  for (const TErrorMessage& entry : kMessages) {
    if (entry.code == code) return entry.message;
  }
  return "Erreur E/S " + std::to_string(code);
}

EInOutError::EInOutError(int code, std::uint32_t address)
    : Exception(InOutErrorMessage(code), address), code_(code) {}

// Not inlined, so that the return address is the raising operation's own.
__attribute__((noinline)) void RaiseInOutError(int code) {
  throw EInOutError(code, platform::ImageOffset(__builtin_return_address(0)));
}

}  // namespace rtl
