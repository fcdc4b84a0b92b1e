/*
 * kr7lib: drives a KR7 passbook printer with a built-in scanner over USB.
 *
 * This header is the manual. It is valid C99 and C++ and needs no Windows header.
 *
 * Life cycle  PrtOpen, any number of calls, PrtClose. Settings come from kr7lib.ini in the DLL's
 *             own folder: [LOG] when the DLL is loaded, all else at PrtOpen.
 * Results     Prt functions answer 0 (PRT_SUCCESS), a positive PRT_ERR_ code or a negative ERR_
 *             code. kr functions answer 1 (krScan: a document id) or a negative ERR_ code.
 * Guard codes Every function marked "Guarded" can also answer:
 *               ERR_NOT_EXECUTABLE    no PrtOpen has loaded setupapi.dll, or a scan is running
 *               ERR_NOT_INITTED       the port is not open
 *               ERR_DEVICE_NOT_FOUND  the device is gone, or another process kept it for 5 s
 * Pointers    A null pointer as argument N gives ERR_BAD_ARGN, unless said otherwise.
 * Time        Calls block. Each transfer to or from the device gives up after 15 s.
 * Threads     Call from one thread at a time. While krScan runs, another thread may call krStop;
 *             guarded functions then answer ERR_NOT_EXECUTABLE. Any thread may write the log.
 * Texts       Zero-terminated, in the system's ANSI code page.
 */
#ifndef KR7LIB_H
#define KR7LIB_H

#ifdef _WIN32
#define KR7_CALL __cdecl
#else
#define KR7_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results ------------------------------------------------------------------------------- */

enum {
    PRT_SUCCESS = 0,
    PRT_ERR_CLOSE = 10,         /* the port is not open, or a scan is running */
    PRT_ERR_NODEVICE = 12,      /* no device answered */
    PRT_ERR_WRITEPORT = 13,     /* a request could not be written, or a status not be read */
    PRT_ERR_TIMEOUT = 15,       /* no document arrived */
    PRT_ERR_INVALIDPARAM = 20,  /* the record is null or not valid */
    PRT_ERR_OFFLINE = 31,       /* the printer is off line */
    PRT_ERR_COVEROPEN = 32,     /* the cover is open */
    PRT_ERR_PAPERJAM = 33,      /* the document is jammed */
    PRT_ERR_LAST_LINE = 34,     /* the last line of the form has been reached */
    PRT_ERR_LINE_EXCEDEED = 35, /* more lines than the form holds */
    PRT_ERR_SETUP_FILE_KO = 36, /* the setup file could not be read */
    PRT_ERR_UNKNOWN = 39,       /* the printer's reply is missing or not understood */
    PRT_ERR_CHAR_EXCEDEED = 43, /* a line is wider than the document */
    PRT_ERR_SCAN = 51,          /* the document could not be scanned */
    PRT_ERR_NOBARDATA = 52      /* no barcode was found */
};

/* krGetErrorDescription gives the texts. Not every code is in use. */
enum {
    ERR_DEVICE_NOT_FOUND = -1,
    ERR_FILE_NOT_FOUND = -2,
    ERR_FILE_WRITE = -3,
    ERR_FILE_READ = -4,
    ERR_FILE_OPEN = -5,
    ERR_FONT_NOT_AVAILABLE = -6,
    ERR_DECODE_STRING = -7,
    ERR_NOT_IMPLEMENTED = -8,
    ERR_GENERIC = -10,
    ERR_DEVICE_NOT_AVAILABLE = -11,
    ERR_NOT_SUPPORTED = -12,
    ERR_IMAGE_NOT_AVAILABLE = -13,
    ERR_CODELINE_NOT_AVAILABLE = -14,
    ERR_TRACKING = -15,
    ERR_WAIT_TIMEOUT = -16,
    ERR_DOCUMENT_IN_TRACK = -17,
    ERR_FEEDER_EMPTY = -18,
    ERR_FEEDER_ENABLED = -19,
    ERR_LOG_FILE = -20,
    ERR_ID_NOT_FOUND = -21,
    ERR_NO_MEMORY = -22,
    ERR_DOCUMENT_POSITION = -23,
    ERR_BAD_CONFIGURATION = -24,
    ERR_NOT_INITTED = -98,
    ERR_NOT_EXECUTABLE = -99,
    ERR_BAD_ARG1 = -100,
    ERR_BAD_ARG2 = -101,
    ERR_BAD_ARG3 = -102,
    ERR_BAD_ARG4 = -103, /* also every bad length, whichever argument it is */
    ERR_BAD_ARG5 = -104,
    ERR_BAD_ARG6 = -105,
    ERR_BAD_ARG7 = -106,
    ERR_BAD_ARG8 = -107,
    ERR_CMD_WRITE = -108, /* a command did not reach the device */
    ERR_CMD_READ = -109,  /* a reply or image data did not arrive */
    ERR_USB_WRITE = -110,
    ERR_USB_READ = -111,
    ERR_USB_OPEN = -112,
    ERR_USB_CLOSE = -113,
    ERR_ACKNOWLEDGE = -116
};

/* ---- Buffer sizes, in bytes ---------------------------------------------------------------- */

enum {
    KR_ERROR_TEXT_SIZE = 74, /* krGetErrorDescription */
    KR_INFO_SIZE = 100,      /* PrtRibHeadInfo, PrtGetFwVersion */
    KR_ID_SIZE = 101,        /* PrtGetId */
    KR_CODELINE_SIZE = 128,  /* holds any codeline of krScan */
    KR_PATH_SIZE = 512,      /* krGetBuffer */
    KR_BARCODE_SIZE = 512,   /* PrtBarRead */
    KR_MAX_TRANSFER = 65536  /* the longest PrtWrite or krPipeIO */
};

/* ---- The port ------------------------------------------------------------------------------ */

/* Finds the device and reads the scan parameters from kr7lib.ini, replacing any set before.
 * `port` has no effect. Answers 0 (also, with nothing done, if the port is open already) or
 * PRT_ERR_NODEVICE (no device answered, or setupapi.dll could not be loaded). */
int KR7_CALL PrtOpen(int port);

/* Closes the port and forgets the scanned document; its files stay. Answers 0 or PRT_ERR_CLOSE. */
int KR7_CALL PrtClose(void);

/* ---- Status and paper ---------------------------------------------------------------------- */

/* Guarded. Answers 0 (ready), PRT_ERR_OFFLINE, PRT_ERR_COVEROPEN, PRT_ERR_PAPERJAM,
 * PRT_ERR_LAST_LINE, PRT_ERR_LINE_EXCEDEED, PRT_ERR_WRITEPORT (request not sent) or
 * PRT_ERR_UNKNOWN (no reply, or an unknown one). */
int KR7_CALL PrtStatus(void);

/* Guarded. Waits up to 8 s for a document and loads it for printing.
 * Answers 0, PRT_ERR_TIMEOUT or ERR_CMD_WRITE. */
int KR7_CALL PrtLoad(void);

/* Guarded. Sets *statusbuffer to 1 if a document is present, else 0.
 * Answers 0, or ERR_CMD_WRITE or ERR_CMD_READ with *statusbuffer 0. */
int KR7_CALL PrtPaperStatus(int* statusbuffer);

/* Guarded. Ejects the document. Answers 0 or ERR_CMD_WRITE. */
int KR7_CALL PrtEject(void);

/* Guarded. Resets printer and scanner and forgets the scanned document.
 * Answers 0, ERR_CMD_WRITE or ERR_CMD_READ. */
int KR7_CALL PrtReset(void);

typedef struct MediaExtents {
    int dwWidth;  /* as the printer reports it, in 1/240 inch */
    int dwLength; /* as the printer reports it, in millimetres */
} MediaExtents;

/* Guarded. Measures the document; PrtSetBarRe remembers the length. A value that could not be
 * read leaves its field alone. Answers 0, the first failed transfer's code (ERR_CMD_WRITE,
 * ERR_CMD_READ), or PRT_ERR_UNKNOWN for a reply that holds no value. */
int KR7_CALL PrtMediaExtents(MediaExtents* extents);

/* ---- Printing ------------------------------------------------------------------------------ */

/* Guarded. Prints `len` bytes (1 to KR_MAX_TRANSFER), sent as they are, then waits a second for
 * each full 400 bytes. CR and LF end a line. A line may hold width x pitch / 240 bytes; a last line
 * without a line end, one fewer.
 *
 * Nothing was printed:
 *   ERR_BAD_ARG4           `len` is out of range
 *   PRT_ERR_CHAR_EXCEDEED  a line is too long
 *   PRT_ERR_UNKNOWN        the document's width could not be read
 * The text was sent, and then the printer reported:
 *   0, PRT_ERR_OFFLINE, PRT_ERR_COVEROPEN, PRT_ERR_PAPERJAM, PRT_ERR_LAST_LINE
 *   1                      an unknown status; PrtReset has been tried
 * The text may or may not be on the document:
 *   PRT_ERR_LINE_EXCEDEED  the form is full; PrtEject and PrtReset have been tried
 *   PRT_ERR_WRITEPORT      no status came; PrtEject and PrtReset have been tried
 *   ERR_CMD_WRITE          the text, or the status request after it, could not be written */
int KR7_CALL PrtWrite(const char* data, unsigned int len);

/* Fonts. Any other value selects the printer's default font. */
enum {
    PRT_FONT_HSD = 1,
    PRT_FONT_DRAFT = 2,
    PRT_FONT_NLQ1 = 3,
    PRT_FONT_NLQ2 = 4,
    PRT_FONT_OCRB = 5,
    PRT_FONT_OCRA = 6,
    PRT_FONT_VHSD = 7,
    PRT_FONT_LQ2 = 8,
    PRT_FONT_DRAFT_IT = 12,
    PRT_FONT_NLQ1_IT = 13,
    PRT_FONT_NLQ2_IT = 14,
    PRT_FONT_LQ2_IT = 18,
    PRT_FONT_TTF_COURIERNEW_7P = 10001, /* prints in the default font */
    PRT_FONT_TTF_TAHOMA_8P = 10002      /* prints in the default font */
};

/* Document types. */
enum { PRT_FORM_DOCUMENT = 0, PRT_FORM_PASSBOOK = 1, PRT_FORM_PASSBOOK_V = 2 };

/* The seven setters. Guarded. Each answers 0 or ERR_CMD_WRITE. A value out of range is no error:
 * it counts as 0 (the pitch: as 10). */
int KR7_CALL PrtSetFont(int dwFont);     /* PRT_FONT_ */
int KR7_CALL PrtSetCPI(int dwCPI);       /* characters per inch: 7, 10, 12, 15 or 16 */
int KR7_CALL PrtSetLPI(int dwLPI);       /* line spacing, 0 to 99; the printer gets 9/10 of it */
int KR7_CALL PrtSetLM(int dwLM);         /* left margin, 0 to 255 */
int KR7_CALL PrtSetTOF(int dwTOF);       /* top of form, 0 to 99; the printer gets 9/10 of it */
int KR7_CALL PrtSetLines(int dwLines);   /* lines on the form, 0 to 255 */
int KR7_CALL PrtSetDoc_Type(int dwType); /* PRT_FORM_ */

typedef struct FormSettings {
    int dwType;
    int dwFont;
    int dwCPI;
    int dwLPI;
    int dwTOF;
    int dwLM;
    int dwLines;
} FormSettings;

/* Guarded. Runs all seven setters, and answers 0 or the first failure among them. */
int KR7_CALL PrtSetForm(const FormSettings* form);

/* Guarded. Moves the print position vertically by -99 to 999 steps.
 * Answers 0, ERR_CMD_WRITE, or -1 for a move out of range. */
int KR7_CALL PrtPosRelV(int nPos);

/* Guarded. Moves the print position right by up to 99 spaces; a negative count moves nothing.
 * Answers 0, ERR_CMD_WRITE, or ERR_BAD_ARG1 above 99. */
int KR7_CALL PrtPosRelH(int nSpaces);

/* ---- Device information and maintenance ---------------------------------------------------- */

/* The three queries. Guarded. Each answers 0, PRT_ERR_WRITEPORT (request not sent) or
 * PRT_ERR_UNKNOWN (no reply). */

/* Fills KR_INFO_SIZE bytes with the ribbon and head reply, then zeros. `unused` is not read. */
int KR7_CALL PrtRibHeadInfo(char* buffer, int unused);
/* Gives the firmware version as a text, in a buffer of KR_INFO_SIZE bytes. */
int KR7_CALL PrtGetFwVersion(char* buffer);
/* Gives the identifier in the first 16 of KR_ID_SIZE bytes. No zero byte follows those 16. */
int KR7_CALL PrtGetId(char* buffer);

/* Guarded. Restarts the printer. Answers 0, PRT_ERR_WRITEPORT, or ERR_NOT_EXECUTABLE if the
 * printer does not agree. The last command is not checked: the printer may be restarting. */
int KR7_CALL PrtReboot(void);

/* Guarded. Sends the file wnvm.dmp from the current folder to the printer.
 * Answers 0, PRT_ERR_SETUP_FILE_KO or ERR_CMD_WRITE. */
int KR7_CALL PrtSendSetup(void);

enum { KR_PIPE_COMMAND = 0, KR_PIPE_REPLY = 1, KR_PIPE_FRONT = 2, KR_PIPE_REAR = 3 };
enum { KR_PIPE_WRITE = 0, KR_PIPE_READ = 1 };

/* Guarded. One raw transfer of *len bytes (1 to KR_MAX_TRANSFER): a write to the command pipe or
 * a read from one of the others. *len is not changed; bytes that did not arrive read as zero.
 * Answers 1, ERR_BAD_ARG4 (length), ERR_BAD_ARG1 (pipe), ERR_BAD_ARG2 (mode), ERR_CMD_WRITE or
 * ERR_CMD_READ. */
int KR7_CALL krPipeIO(int Pipe, int mode, void* buffer, unsigned int* len);

/* ---- Scanning ------------------------------------------------------------------------------ */

/* Parameter codes of krSetParam, named after their keys in kr7lib.ini. The formats, the sub-formats
 * and the speed keep only the low 8 bits of their number. */
enum {
    KR_PARAM_DOCID = 16,               /* 0 or more; the next document gets this id plus 1 */
    KR_PARAM_CUT = 17,                 /* KR_CUT_ bits, 0 to 15 */
    KR_PARAM_FORMATNAMEFRONT = 18,     /* file name, 1 to 79 characters; one %d takes the id */
    KR_PARAM_FORMATNAMEREAR = 19,      /* the same for the rear */
    KR_PARAM_FASTEJECT = 20,           /* 0 or 1 */
    KR_PARAM_DPI = 32,                 /* 100 to 600 by hundreds. 900, 1200 and 1800 are accepted
                                          but every scan then fails; all else becomes 300 */
    KR_PARAM_FRONT = 33,               /* KR_FORMAT_; above 9 becomes KR_FORMAT_BMP */
    KR_PARAM_REAR = 34,                /* the same for the rear */
    KR_PARAM_SPEED = 35,               /* 0 or 1; above 1 becomes 0 */
    KR_PARAM_COLOURS = 36,             /* 0 to 3 are the device's grey modes; all else is colour */
    KR_PARAM_DIRECTORY = 37,           /* an existing folder; Windows limits a path to 259 bytes */
    KR_PARAM_SUBFORMATFRONT = 38,      /* JPEG quality or Group 4 threshold; the default is 0! */
    KR_PARAM_SUBFORMATREAR = 39,       /* the same for the rear */
    KR_PARAM_ALIGNMENT = 52,           /* has no effect */
    KR_PARAM_XSTART = 53,              /* the scan window, in millimetres: start across, */
    KR_PARAM_YSTART = 54,              /* start along, */
    KR_PARAM_XLEN = 55,                /* width (0: all) */
    KR_PARAM_YLEN = 56,                /* and length (0: all) */
    KR_PARAM_CUTSTEPX = 64,            /* 0 to 80; has no effect */
    KR_PARAM_CUTSTEPY = 65,            /* 0 to 80 mm between samples of the bottom edge search */
    KR_PARAM_CUTTHRESHOLD = 66,        /* 0 to 255; a brighter pixel is paper */
    KR_PARAM_CUTCOLORCOMPONENT = 67,   /* edge searches look at 0 red, 1 green or 2 blue */
    KR_PARAM_WAITINGDOCUMENTDONE = 80, /* milliseconds that krScan waits for the image files */
    KR_PARAM_SPACES = 96,              /* not 0: the codeline keeps its spaces */
    KR_PARAM_RETRY = 97                /* codeline retries, 0 to 9; each may take 15 s */
};

/* Format codes: what KR_PARAM_FRONT and KR_PARAM_REAR write. With 3, every scan fails. */
enum {
    KR_FORMAT_NONE = 0,     /* the side is not scanned */
    KR_FORMAT_RAW = 1,      /* .raw: bare pixels, grey or RGB, bottom row first */
    KR_FORMAT_BMP = 2,      /* .bmp: 8-bit grey or 24-bit colour */
    KR_FORMAT_TIFF_G4 = 4,  /* .tif: 1-bit Group 4, grey scans only; adds a page to the file */
    KR_FORMAT_JPEG = 5,     /* .jpg */
    KR_FORMAT_BMP16 = 6,    /* .bmp: 16 greys, or 24-bit colour */
    KR_FORMAT_TIFF = 7,     /* .tif: uncompressed, 8-bit grey or 24-bit colour */
    KR_FORMAT_TIFF16 = 8,   /* .tif: uncompressed, 16 greys or 24-bit colour */
    KR_FORMAT_TIFF_JPEG = 9 /* .tif: JPEG-compressed; by default adds a page to the file */
};

/* Edges at which the dark background is cut off. Left and right are those of the front. */
enum { KR_CUT_RIGHT = 1, KR_CUT_LEFT = 2, KR_CUT_BOTTOM = 4, KR_CUT_TOP = 8 };

/* Sets a scan parameter from a text, numbers in decimal, until the port is next opened.
 * Answers 1, 0 (unknown code), ERR_BAD_ARG2 (out of range) or ERR_NOT_EXECUTABLE. */
int KR7_CALL krSetParam(int code, const char* text);

/* `mode` of krScan: swapped, each side is written under the other side's name and format. */
enum { KR_SCAN_NORMAL = 0, KR_SCAN_SWAP_SIDES = 1 };
/* `font` of krScan: no codeline, or one of the reader's two MICR fonts. */
enum { KR_MICR_NONE = 0, KR_MICR_FONT1 = 1, KR_MICR_FONT2 = 2 };

/* Guarded. Waits up to `timeout` ms (0: 8000) for a document, reads its codeline, scans it and
 * writes its image files. It first deletes F00001.bmp and R00001.bmp from the image folder.
 * *len is the size of `codeline` on entry and the codeline's length once that is given; with *len 0
 * nothing is copied and `codeline` may be null.
 *
 * Answers the document id (1 or more), or:
 *   ERR_FEEDER_EMPTY       no document came
 *   ERR_DECODE_STRING      the codeline could not be read; nothing was scanned
 *   ERR_BAD_CONFIGURATION  Group 4 was asked for in colour
 *   ERR_DOCUMENT_POSITION  the document lies askew
 *   ERR_GENERIC            the device failed, stalled for 60 s or delivered no image
 *   ERR_CMD_WRITE, ERR_CMD_READ, ERR_NO_MEMORY  the image data could not be received
 *   ERR_FILE_WRITE         a side's data got no complete file; the codeline is still given
 *   ERR_WAIT_TIMEOUT       the files of this scan, or of the one before, are not ready yet
 * Until those late files are written, krScan, PrtReset and PrtClose each wait up to 5 s for them,
 * and do not forget their document. The document is neither ejected nor the device reset after a
 * failure. */
int KR7_CALL krScan(int mode, int font, int timeout, char* codeline, unsigned int* len);

/* `type` of krGetBuffer. */
enum { KR_BUFFER_FRONT = 1, KR_BUFFER_REAR = 2 };

/* Gives the path of a side's file, in a buffer of KR_PATH_SIZE bytes, and its length in *len. It
 * is empty for a side that was not scanned or delivered nothing; after ERR_FILE_WRITE it may name
 * an incomplete file. Both reserved values are set to 0. Document `num` is known
 * until the next scan, PrtReset or PrtClose.
 * Answers 1, ERR_ID_NOT_FOUND, ERR_NOT_IMPLEMENTED (another type) or ERR_NOT_EXECUTABLE. */
int KR7_CALL krGetBuffer(int num, int type, int* reserved1, int* reserved2, unsigned int* len,
                         char* path);

/* Asks a scan to stop before its next document. It interrupts nothing, so the one document of a
 * krScan is scanned all the same. Answers 1 or ERR_NOT_INITTED. */
int KR7_CALL krStop(void);

/* Stores a value for event type 0, 5, 6, 7 or 8. No callback is ever made.
 * Answers 1, ERR_BAD_ARG1 (another type) or ERR_NOT_EXECUTABLE. */
int KR7_CALL krSetEvent(int type, int Callback);

/* Does nothing. Answers ERR_NOT_IMPLEMENTED or ERR_NOT_EXECUTABLE. */
int KR7_CALL krScanFeeder(int mode, int font, int timeout);

enum { PRT_SCANOPTION_FULLSCAN = 0, PRT_SCANOPTION_HALFSCAN = 1 };

typedef struct ScanOption {
    int dwSize;    /* sizeof(ScanOption), 16 */
    int dwOption;  /* PRT_SCANOPTION_ */
    int DocLenght; /* the document's length, 120 to 356 mm */
    int dwReserved;
} ScanOption;

/* Sets the window of later scans: the whole document, or its first DocLenght - 77 mm.
 * Answers 0 or PRT_ERR_INVALIDPARAM. */
int KR7_CALL PrtSetScanOption(const ScanOption* option);

/* ---- Barcodes ------------------------------------------------------------------------------ */

enum { PRT_BAR_AREA_ALL = 0, PRT_BAR_AREA_UPPER_HALF = 1, PRT_BAR_AREA_LOWER_HALF = 2 };
enum { PRT_BAR_DIRECTION_ALL = 0 };

typedef struct BarArea {
    int dwArea;      /* PRT_BAR_AREA_ */
    int dwDirection; /* PRT_BAR_DIRECTION_ALL */
} BarArea;

/* Chooses the half of the scanned image in which PrtBarRead accepts a barcode. It also sets the
 * window of all later scans: to that half of the length that PrtMediaExtents measured or
 * PrtSetScanOption chose last, and without such a length to the whole document.
 * Answers 0 or PRT_ERR_INVALIDPARAM; after a bad direction the area is set all the same. */
int KR7_CALL PrtSetBarRe(const BarArea* area);

/* Guarded. Scans a document and reads a linear barcode from its rear. It needs the rear written as
 * R00001.bmp: KR_PARAM_REAR must be KR_FORMAT_BMP, and the rear's name left at its default.
 * `text` has KR_BARCODE_SIZE bytes; it and *len are written only on success. *direction becomes
 * PRT_BAR_DIRECTION_ALL once the scan has succeeded.
 * Answers 0, PRT_ERR_SCAN or PRT_ERR_NOBARDATA. */
int KR7_CALL PrtBarRead(char* text, int* len, int* direction);

/* ---- Diagnostics --------------------------------------------------------------------------- */

/* Gives the text of an ERR_ code, in a buffer of KR_ERROR_TEXT_SIZE bytes. Answers 1, or
 * ERR_BAD_ARG1 with "Unknow Error Code" for any other number and for ERR_NO_MEMORY. */
int KR7_CALL krGetErrorDescription(int ErrorCode, char* buffer);

/* Bits of a log's mode. Without LF_MODE_TRUNCATE the file is appended to. */
enum { LF_MODE_LINE_END = 1, LF_MODE_TRUNCATE = 4 };
/* In this mode krTraceSet, like the ini file, takes the level as a mask: bit k-1 for level k. */
enum { KR_TRACE_MODE_MASK = 3 };

/* Writes a line into the library's log, if `level` passes its filter. Always answers 1. */
int KR7_CALL krTrace(int level, const char* text);

/* Moves the library's log to `File`, with a size limit in MB. Level 0 opens nothing, and in
 * KR_TRACE_MODE_MASK silences an open log. A mask, once set, stays in force under other modes.
 * Answers 1, or ERR_LOG_FILE with no log open any more. */
int KR7_CALL krTraceSet(int mode, int level, int sizeMB, const char* File);

/* ---- The log library ----------------------------------------------------------------------- */

/* These functions work at any time. They answer 1 when done and 0 when not, unless said otherwise;
 * a null file name or text, or a handle that is no open log, gives 0. */

/* The log library's version, 2.04. */
float KR7_CALL LFGetVersion(void);

/* Opens the main log, the one that the library itself writes, with `version` in its banner. Lines
 * up to `level` pass unless a mask is set, as the ini file usually does; level 0 opens nothing. At
 * `maxKB` the file becomes <file>.bak and a new one is begun. */
int KR7_CALL LFOpen(const char* file, int mode, int maxKB, float version, int level);

/* Writes the closing banner and closes the main log. */
int KR7_CALL LFClose(void);

/* Writes and flushes one stamped line. Answers 0 if it was filtered out, the log is not open, the
 * file refused it, or another thread's or process's line kept it waiting for a second. */
int KR7_CALL LFWrite(int level, const char* text);

int KR7_CALL LFGetMode(void);          /* answers the LF_MODE_ bits */
int KR7_CALL LFSetMode(int mode);      /* in force from the next line */
int KR7_CALL LFGetMaxSize(void);       /* answers the size limit in KB */
int KR7_CALL LFSetSetMaxSize(int kb);  /* sets the size limit */
int KR7_CALL LFSetTraceMask(int mask); /* bit k-1 passes level k; 0: LFOpen's level decides */

/* Writes `title` at `level` into the main log, then up to `count` lines "name = value" at
 * level + 1. Each name is followed by its value, whose type is the name's last letter, in either
 * case: d double, f the bit pattern of a float in an int, i int, s text. Any other name, and one
 * of a single letter, has no value and no line. The list also ends at a null name or the name
 * (const char*)-1, and after the line of a value -1 or a null text. Lines are cut at 255
 * characters. Answers 1 whether or not they were written. */
int KR7_CALL LFLogFunc(int level, int count, const char* title, ...);

/* Opens a log of the host's own. `level` and `maxKB` hold for all such logs at once. At its limit,
 * and only while the main log has a level, a log opened with LF_MODE_TRUNCATE starts overwriting
 * itself. Answers a handle above 1; 0 for level 0; 1 if the file cannot be opened. */
int KR7_CALL LFOpenEx(const char* file, int mode, int maxKB, float version, int level);

/* Writes and flushes one stamped line, if `level` passes. Like LFWrite, answers 0 if another
 * process's line kept it waiting for a second. */
int KR7_CALL LFWriteEx(int handle, int level, const char* text);

/* Writes the closing banner and closes the log. */
int KR7_CALL LFCloseEx(int handle);

/* LFLogFunc for a log of the host's own. An empty name ends the list too, and the lines of ints
 * and texts begin with "Parametro ". */
int KR7_CALL LFLogFuncEx(int handle, int level, int count, const char* title, ...);

#ifdef __cplusplus
}
#endif

#endif
