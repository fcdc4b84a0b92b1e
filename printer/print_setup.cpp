// The seven setters and PrtSetForm.
#include "common/text.h"
#include "device/commands.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "log/trace.h"
#include "printer/requests.h"
#include "printer/text_printing.h"

namespace {

struct Font {
    int value;
    const char* name;
    int code;
};

constexpr Font kFonts[] = {
    {PRT_FONT_HSD, "PRT_FONT_HSD", 1},
    {PRT_FONT_DRAFT, "PRT_FONT_DRAFT", 2},
    {PRT_FONT_NLQ1, "PRT_FONT_NLQ1", 3},
    {PRT_FONT_NLQ2, "PRT_FONT_NLQ2", 14},
    {PRT_FONT_OCRB, "PRT_FONT_OCRB", 9},
    {PRT_FONT_OCRA, "PRT_FONT_OCRA", 10},
    {PRT_FONT_VHSD, "PRT_FONT_VHSD", 15},
    {PRT_FONT_LQ2, "PRT_FONT_LQ2", 17},
    {PRT_FONT_DRAFT_IT, "PRT_FONT_DRAFT_IT", 7},
    {PRT_FONT_NLQ1_IT, "PRT_FONT_NLQ1_IT", 18},
    {PRT_FONT_NLQ2_IT, "PRT_FONT_NLQ2_IT", 6},
    {PRT_FONT_LQ2_IT, "PRT_FONT_LQ2_IT", 20},
    {PRT_FONT_TTF_COURIERNEW_7P, "PRT_FONT_TTF_COURIERNEW_7P", 0},
    {PRT_FONT_TTF_TAHOMA_8P, "PRT_FONT_TTF_TAHOMA_8P", 0},
    {0, "Default", 0},
};

struct Pitch {
    int value;
    const char* selector;
    int charactersPerInch;
};

// The printer's pitches 7 and 16 fit 8 and 17 characters into an inch.
constexpr Pitch kPitches[] = {
    {7, "\033a3\0333", 8},  {12, "\033=\0334", 12}, {15, "\033a3\0334", 15},
    {16, "\033>\0334", 17}, {10, "\033<\0334", 10},
};

struct DocumentType {
    int value;
    int code;
    const char* name;
};

// The wire order is not the API order: the two passbook kinds are swapped.
constexpr DocumentType kDocumentTypes[] = {
    {PRT_FORM_PASSBOOK, 0x02, "PRT_FORM_PASSBOOK"},
    {PRT_FORM_PASSBOOK_V, 0x01, "PRT_FORM_PASSBOOK_V"},
    {PRT_FORM_DOCUMENT, 0x00, "PRT_FORM_DOCUMENT"},
};

// The last row of each table also serves every value that has none.
template <typename Row, size_t Count>
const Row& RowFor(const Row (&table)[Count], int value)
{
    return *std::find_if(table, table + Count - 1,
                         [&](const Row& row) { return row.value == value; });
}

int InRangeOrZero(int value, int highest)
{
    return value >= 0 && value <= highest ? value : 0;
}

// Line spacing and top of form reach the printer as nine tenths of their value.
int NineTenths(int value)
{
    return static_cast<int>(static_cast<float>(value * 0.9));
}

// The shape of a setter. `send` traces and writes the command inside the connection, and `report`
// traces what was set after it.
template <typename Send, typename Report = void (*)()>
int RunSetter(
    const char* name, const char* label, int argument, Send send, Report report = [] {})
{
    TraceEntry(name);
    LogWriteInt(kCall, label, argument);
    if (const int refusal = OpenGuarded(name))
        return refusal;
    const int sent = send();
    KRLIB_Close();
    report();
    TraceExit(name);
    return FirstFailure({sent});
}

// A setter whose command carries one number, which is also what it reports.
int SetNumber(const char* name, const char* label, int argument, int used, std::string_view command)
{
    return RunSetter(
        name, label, argument, [&] { return SendCommand(name, command); },
        [&] { LogFormat(kDiagnostic, "%s %s%d", name, label, used); });
}

} // namespace

int PrtSetFont(int dwFont)
{
    return RunSetter("PrtSetFont", "dwFont: ", dwFont, [&] {
        const Font& font = RowFor(kFonts, dwFont);
        const ShortText command = {"\033R", Decimal(font.code, 3), kResetErrors};
        LogWriteStr(kCall, "PrtSetFont - set font: ", font.name);
        LogWriteStr(kDiagnostic, "PrtSetFont Internal Font: ", command);
        return CMD_GenWrite(command);
    });
}

int PrtSetCPI(int dwCPI)
{
    return RunSetter("PrtSetCPI", "dwCPI: ", dwCPI, [&] {
        const Pitch& pitch = RowFor(kPitches, dwCPI);
        const ShortText command = {kResetErrors, pitch.selector, kResetErrors};
        SetDocCpi(pitch.charactersPerInch);
        LogWriteStr(kDiagnostic, "PrtSetCPI Command set CPI: ", command);
        LogWriteInt(kDiagnostic, "PrtSetCPI Command Lenght: ", std::ssize(command));
        return CMD_GenWrite(command);
    });
}

int PrtSetLPI(int dwLPI)
{
    const int spacing = NineTenths(InRangeOrZero(dwLPI, 99));
    const ShortText command = {"\033&", Decimal(spacing, 2)};
    return RunSetter(
        "PrtSetLPI", "dwLPI: ", dwLPI, [&] { return SendCommand("PrtSetLPI", command); },
        [&] {
            LogWriteInt(kDiagnostic, "PrtSetLPI dwLPI: ", spacing);
            LogWriteInt(kDiagnostic, "PrtSetLPI dwLPI_240: ", NineTenths(dwLPI));
        });
}

int PrtSetLM(int dwLM)
{
    const int margin = InRangeOrZero(dwLM, 255);
    return SetNumber("PrtSetLM", "dwLM: ", dwLM, margin, ShortText{"\033J", Decimal(margin, 3)});
}

int PrtSetTOF(int dwTOF)
{
    const int top = NineTenths(InRangeOrZero(dwTOF, 99));
    return SetNumber("PrtSetTOF", "dwTOF: ", dwTOF, top, ShortText{"\033T", Decimal(top, 3)});
}

int PrtSetLines(int dwLines)
{
    const int lines = InRangeOrZero(dwLines, 255);
    return SetNumber("PrtSetLines", "dwLines: ", dwLines, lines,
                     ShortText{"\033Q", Decimal(lines, 3), "\033Z", kResetErrors});
}

int PrtSetDoc_Type(int dwType)
{
    const DocumentType& type = RowFor(kDocumentTypes, dwType);
    const ShortText command = Frame(ShortText{"\x09", Byte(type.code)});
    return RunSetter(
        "PrtSetDoc_Type", "dwType: ", dwType,
        [&] {
            LogWriteStr(kDiagnostic, "PrtSetDoc_Type Command : ", ShortText{type.name, command});
            LogWriteInt(kDiagnostic, "PrtSetDoc_Type data arr: ", std::ssize(command));
            return SendCommand("PrtSetDoc_Type", command);
        },
        [&] { LogWriteInt(kDiagnostic, "PrtSetDoc_Type dwType: ", type.value); });
}

int PrtSetForm(const FormSettings* form)
{
    TraceEntry("PrtSetForm");
    if (const int refusal = OpenGuarded("PrtSetForm", {form}))
        return refusal;

    // All seven run, in this order, which is not the record's.
    const int result = FirstFailure({
        PrtSetFont(form->dwFont),
        PrtSetCPI(form->dwCPI),
        PrtSetLPI(form->dwLPI),
        PrtSetLM(form->dwLM),
        PrtSetLines(form->dwLines),
        PrtSetTOF(form->dwTOF),
        PrtSetDoc_Type(form->dwType),
    });
    return CloseAndExit("PrtSetForm", result);
}
