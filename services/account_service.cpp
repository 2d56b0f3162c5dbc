/*
 * Turns an account error into log text, with a fallback when empty.
 */
#include "services/account_service.h"

namespace huebook::services {

std::string AccountError::GenerateErrorReport() const {
    return ErrorMessage.empty() ? std::string("Unknown error") : ErrorMessage;
}

}  // namespace huebook::services
