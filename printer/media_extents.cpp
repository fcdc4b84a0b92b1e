// PrtMediaExtents.
#include <windows.h>

#include "common/text.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"
#include "scanning/window_options.h"

namespace {

constexpr DWORD kPauseMs = 50;
constexpr std::string_view kLengthQuery = "\033-";

// The trace labels of a reply and of its two tokens.
struct Labels {
    const char* reply;
    const char* first;
    const char* second;
};

constexpr Labels kLengthLabels = {
    "PrtMediaExtents --------------------dwLength: ", "PrtMediaExtents Document_Lenght: ",
    "PrtMediaExtents Document_Lenght: "};
constexpr Labels kWidthLabels = {
    "PrtMediaExtents dwWidth: ", "PrtMediaExtents dwWidth1: ", "PrtMediaExtents dwWidth2: "};

using Reply = std::array<char, 100>;

// Runs of "S" separate the tokens. Empty when none is left.
std::string_view TakeToken(std::string_view& text)
{
    text.remove_prefix(std::min(text.find_first_not_of('S'), text.size()));
    const std::string_view token = text.substr(0, text.find('S'));
    text.remove_prefix(token.size());
    return token;
}

// Answers 0 or the first failed transfer's code. `value` becomes the reply's second token, and
// stays empty if there is none or the reply cannot be the answer to this query.
int Ask(std::string_view query, const Labels& labels, Reply& reply, std::string_view& value)
{
    unsigned int length = query.size();
    const int sent =
        krPipeIO(KR_PIPE_COMMAND, KR_PIPE_WRITE, const_cast<char*>(query.data()), &length);
    Sleep(kPauseMs);
    reply = {};
    length = reply.size();
    const int read = krPipeIO(KR_PIPE_REPLY, KR_PIPE_READ, reply.data(), &length);

    std::string_view text = TextIn(reply);
    LogWriteStr(kDiagnostic, labels.reply, text);
    LogWriteStr(kDiagnostic, labels.first, TakeToken(text));
    const std::string_view second = TakeToken(text);
    LogWriteStr(kDiagnostic, labels.second, second);

    const int failure = FirstFailure({sent, read});
    if (!failure)
        value = second;
    return failure;
}

} // namespace

int PrtMediaExtents(MediaExtents* extents)
{
    TraceEntry("PrtMediaExtents");
    if (const int refusal = OpenGuarded("PrtMediaExtents", {extents}))
        return refusal;

    Reply lengthReply;
    std::string_view length;
    const int lengthFailure = Ask(kLengthQuery, kLengthLabels, lengthReply, length);
    if (!length.empty()) {
        extents->dwLength = ParseDecimal(length);
        const std::string_view withoutTerminator = length.substr(0, length.size() - 1);
        SetDocLengthText(withoutTerminator);
        LogWriteStr(kDiagnostic, "PrtMediaExtents Document_Lenght global: ", withoutTerminator);
    }
    Sleep(kPauseMs);

    Reply widthReply;
    std::string_view width;
    const int widthFailure = Ask(kWidthQuery, kWidthLabels, widthReply, width);
    if (!width.empty())
        extents->dwWidth = ParseDecimal(width);

    int result = FirstFailure({lengthFailure, widthFailure});
    if (result == PRT_SUCCESS && (length.empty() || width.empty()))
        result = PRT_ERR_UNKNOWN;
    return CloseAndExit("PrtMediaExtents", result);
}
