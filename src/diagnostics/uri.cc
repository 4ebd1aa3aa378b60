#include "diagnostics/uri.h"

#include <algorithm>

#include <fmt/format.h>

namespace scenario::tool {
namespace {

int esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool lettera_unita(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> percorso_da_uri(std::string_view uri) {
  constexpr std::string_view schema = "file:";
  if (uri.size() < schema.size()) return std::nullopt;
  for (std::size_t i = 0; i < schema.size(); ++i) {
    const char c = uri[i] >= 'A' && uri[i] <= 'Z' ? static_cast<char>(uri[i] - 'A' + 'a') : uri[i];
    if (c != schema[i]) return std::nullopt;
  }
  std::string_view resto = uri.substr(schema.size());
  const auto domanda = resto.find_first_of("?#");
  if (domanda != std::string_view::npos) resto = resto.substr(0, domanda);
  if (resto.substr(0, 2) == "//") {
    resto.remove_prefix(2);
    const auto barra = resto.find('/');
    const std::string_view host = resto.substr(0, barra);
    if (!host.empty() && host != "localhost") return std::nullopt;
    if (barra == std::string_view::npos) return std::nullopt;
    resto = resto.substr(barra);
  }
  if (resto.empty() || resto[0] != '/') return std::nullopt;
  std::string percorso;
  for (std::size_t i = 0; i < resto.size(); ++i) {
    if (resto[i] != '%') {
      percorso.push_back(resto[i]);
      continue;
    }
    if (i + 2 >= resto.size()) return std::nullopt;
    const int alto = esadecimale(resto[i + 1]);
    const int basso = esadecimale(resto[i + 2]);
    if (alto < 0 || basso < 0 || (alto == 0 && basso == 0)) return std::nullopt;
    percorso.push_back(static_cast<char>(alto * 16 + basso));
    i += 2;
  }
  // "/C:/folder": a drive's path.
  if (percorso.size() >= 3 && lettera_unita(percorso[1]) && percorso[2] == ':' &&
      (percorso.size() == 3 || percorso[3] == '/')) {
    percorso.erase(0, 1);
  }
  return percorso;
}

std::string uri_da_percorso(std::string_view percorso) {
  std::string p(percorso);
#ifdef _WIN32
  std::replace(p.begin(), p.end(), '\\', '/');
#endif
  const bool unita = p.size() >= 2 && lettera_unita(p[0]) && p[1] == ':';
  std::string uri = unita ? "file:///" : !p.empty() && p[0] == '/' ? "file://" : "";
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const bool libero = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || (unita && i == 1);
    uri += libero ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  }
  return uri;
}

}  // namespace scenario::tool
