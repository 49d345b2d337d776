/*
 * Strips the directory and the last extension from an executable path, so "bin/zolvane.exe" gives
 * "zolvane".
 */
#include "app/program_name.h"

std::string ProgramName(std::string_view executable_path, std::string_view separators) {
  std::string name = rtl::ExtractFileName(executable_path, separators);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
