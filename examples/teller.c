/*
 * A teller's round with kr7lib: print a passbook, scan a cheque, read its barcode.
 *
 *   i686-w64-mingw32-gcc teller.c -I dist dist/kr7lib.lib -o teller.exe
 */
#include <stdio.h>
#include <string.h>

#include "kr7lib.h"

/* Shows a step's result, and passes on whether it was a success. */
static int report(const char* step, int result, int ok)
{
    char text[KR_ERROR_TEXT_SIZE] = "";
    if (result < 0)
        krGetErrorDescription(result, text);
    printf("%-16s %d%s%s\n", step, result, ok ? "" : "  FAILED ", text);
    return ok;
}

/* Prt functions succeed with 0, kr functions with 1 or more. */
static int prt(const char* step, int result)
{
    return report(step, result, result == PRT_SUCCESS);
}

static int kr(const char* step, int result)
{
    return report(step, result, result >= 1);
}

static int print_passbook(void)
{
    const FormSettings form = {PRT_FORM_PASSBOOK, PRT_FONT_DRAFT, 12, 40, 10, 5, 24};
    const char* entries = "02/03  SALARY          +2,150.00   3,410.25\r\n"
                          "09/03  CHEQUE 000042     -125.50   3,284.75\r\n";

    return prt("PrtLoad", PrtLoad()) && prt("PrtSetForm", PrtSetForm(&form)) &&
           prt("PrtWrite", PrtWrite(entries, (unsigned)strlen(entries))) &&
           prt("PrtEject", PrtEject());
}

static int scan_cheque(void)
{
    char codeline[KR_CODELINE_SIZE];
    char path[KR_PATH_SIZE];
    unsigned length = sizeof codeline;
    int reserved;

    const int id = krScan(KR_SCAN_NORMAL, KR_MICR_FONT1, 10000, codeline, &length);
    if (!kr("krScan", id))
        return 0;
    printf("  codeline: %s\n", codeline);

    for (int side = KR_BUFFER_FRONT; side <= KR_BUFFER_REAR; ++side) {
        if (!kr("krGetBuffer", krGetBuffer(id, side, &reserved, &reserved, &length, path)))
            return 0;
        printf("  %s: %s\n", side == KR_BUFFER_FRONT ? "front" : "rear", path);
    }
    return 1;
}

static int read_barcode(void)
{
    char text[KR_BARCODE_SIZE];
    int length;
    int direction;

    if (!prt("PrtBarRead", PrtBarRead(text, &length, &direction)))
        return 0;
    printf("  barcode: %s\n", text);
    return 1;
}

int main(void)
{
    if (!prt("PrtOpen", PrtOpen(0)))
        return 1;

    /* The barcode is read from the rear's bitmap, which is not written by default. */
    const int ok = print_passbook() && kr("krSetParam", krSetParam(KR_PARAM_REAR, "2")) &&
                   scan_cheque() && read_barcode() && prt("PrtEject", PrtEject());

    return prt("PrtClose", PrtClose()) && ok ? 0 : 1;
}
