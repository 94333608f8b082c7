/*
 * Formats both texts as %s arguments, so percent signs inside them stay literal.
 */
#include "log/message_line.h"

namespace log_internal {

CString MessageLine(const CString& exMessage, const CString& method) {
    CString line;
    line.Format(L"%s. Method name: [%s]\r\n", exMessage.GetString(), method.GetString());
    return line;
}

}  // namespace log_internal
