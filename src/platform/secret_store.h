#pragma once

#include <string>

// The desktop's secret store (Secret Service or KWallet) through QtKeychain,
// never a file of its own: without a store the secret is not kept. Each call
// waits for the store's answer in a local event loop; a QCoreApplication must
// exist.
namespace kd {

enum class SecretAnswer { Ok, NotFound, NoStore };

SecretAnswer StoreSecret(const std::string& key, const std::string& secret, std::string& why);
SecretAnswer ReadSecret(const std::string& key, std::string& secret, std::string& why);

} // namespace kd
