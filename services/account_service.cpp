/*
 * Turns an account error into the line callers log.
 */
#include "services/account_service.h"

namespace huebook::services {

// "User not found" with "AccountNotFound" gives "User not found (AccountNotFound)".
std::string AccountError::GenerateErrorReport() const {
    std::string report = ErrorMessage.empty() ? std::string("Unknown error") : ErrorMessage;
    if (!Error.empty())
        report.append(" (").append(Error).append(")");
    return report;
}

}  // namespace huebook::services
