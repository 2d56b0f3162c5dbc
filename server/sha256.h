#pragma once
// SHA-256 and the password hash the development server keeps (salted, stretched),
// so a copied database does not hand out the players' passwords.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace huebook::server {

std::array<std::uint8_t, 32> sha256(std::string_view data);
// Lower-case hexadecimal of the bytes.
std::string toHex(const std::uint8_t* data, std::size_t size);
// The stored hash of a password under a salt.
std::string passwordHash(std::string_view salt, std::string_view password);
// Random bytes from the system's source, as hexadecimal (2 characters a byte).
std::string randomHex(std::size_t bytes);
// Compares without stopping at the first difference, so timing tells nothing.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace huebook::server
