#pragma once
// SHA-256 of a byte string as lowercase hex, as sha256sum prints it: a part
// of a sharded analysis names each scenario it ran by the hash of its bytes,
// so parts of different scenarios are never joined. libcrypto's SHA-256;
// throws std::runtime_error in the rare case that it cannot allocate.
#include <string>
#include <string_view>

namespace torv {

std::string Sha256Hex(std::string_view bytes);

}  // namespace torv
