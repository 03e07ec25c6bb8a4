/* qzd_plugin.h -- what a filter or function plug-in of qzd exports and what the host hands it.
 *
 * A plug-in is a shared library (.so) with plain C entry points, looked up by name. Every entry
 * point is optional except where noted; the host uses the ones it finds.
 *
 * Texts: zero-terminated 8-bit strings in the GBK code page (ASCII is GBK too).
 * Booleans: one byte (QzdBool), 0 = false, anything else = true.
 * Calling convention: the platform's default C convention.
 *
 * Memory (see README.md, "Who owns what"): nothing is ever freed across the boundary.
 *  - A text or record the plug-in returns (GetFilterStr, ZcDebug, the fields of QzdDebugRecord,
 *    GetFilterName ...) lives in the plug-in's own storage and must stay valid until the next
 *    call into the same module; the host copies it at once.
 *  - A text the host passes in (line text, condition text, teams text) is valid only during the
 *    call; a plug-in that wants to keep it copies it.
 *  - The text the host callback (QzdFltStatFunc) returns is valid until the next callback call.
 */
#ifndef QZD_PLUGIN_H
#define QZD_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QZD_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define QZD_PLUGIN_EXPORT
#endif

typedef uint8_t QzdBool;

/* One line in bit form: per position the mask of its code (code c -> bit c). */
typedef struct QzdBinChipF { uint8_t Pos[8]; } QzdBinChipF;
/* One line in code form: per position the code 0..3. */
typedef struct QzdBinChipD { uint8_t Pos[8]; } QzdBinChipD;

/* One condition of a debug record. */
typedef struct QzdDebugItem {
    const char* Condition; /* the condition as text */
    const char* Value;     /* the value computed for the line */
    QzdBool Failed;
} QzdDebugItem;

/* The debug record FltDebug fills. The host zeroes it and sets Size to sizeof(QzdDebugRecord);
 * a plug-in built against another layout must leave the record alone when Size differs. */
typedef struct QzdDebugRecord {
    uint32_t Size;
    const QzdDebugItem* Items; /* ItemCount entries, plug-in storage */
    int32_t ItemCount;
    const char* Message;       /* optional */
    int32_t LevelErr;
    int32_t SupErr;
    int32_t TotalErr;
} QzdDebugRecord;

/* The host's filter assistant: (calling filter, indicator or filter name, statistics setting,
 * help id) -> the range the user took back, "" when cancelled. The filter argument is the handle
 * the host gave SetFltStatFunc. */
typedef const char* (*QzdFltStatFunc)(void* filter, const char* name, const char* setting, int32_t helpId);

/* The host's script editor (script plug-ins): (calling filter, window caption, script) -> the
 * edited script, or NULL when the user cancelled. While the window is open the host calls the
 * plug-in's FltCheckScript / FltTrialScript for the syntax check and the trial run. */
typedef const char* (*QzdFltEditFunc)(void* filter, const char* caption, const char* script);

/* The host's cancel question: () -> nonzero once the user asked to stop the current run (the
 * progress window's 取消, Ctrl-C in the CLI). A plug-in whose work may last (a script) polls it
 * and gives up; it may be called from any thread. */
typedef QzdBool (*QzdCancelFunc)(void);

/* ---- entry points of a filter plug-in (library names as exported) -------------------------- */
typedef const char* (*QzdGetTextFn)(void);                 /* GetFilterName, GetVersion, GetAuthor, GetFuncName, GetFilterStr */
typedef int32_t (*QzdFltExecuteFn)(const char* line);      /* FltExecute / ZcExecute: failure count */
typedef void (*QzdFltDebugFn)(QzdDebugRecord* rec, const char* line, QzdBool showAll); /* FltDebug */
typedef const char* (*QzdZcDebugFn)(const char* line, QzdBool showAll);                /* ZcDebug */
typedef QzdBool (*QzdFltOpenFn)(void* appWindow);          /* FltOpen / ZcOpen */
typedef QzdBool (*QzdFltPrepareFn)(void);                  /* FltPrepare / ZcPrepare */
typedef void (*QzdSetTextFn)(const char* text);            /* SetFilterStr, FltSetTeamVs */
typedef void (*QzdSetBChipFFn)(const QzdBinChipF* line);   /* FltSetBChipF */
typedef void (*QzdSetBChipDFn)(const QzdBinChipD* line);   /* FltSetBChipD */
typedef void (*QzdSetStatFuncFn)(void* filter, QzdFltStatFunc func); /* SetFltStatFunc */
typedef void (*QzdSetEditFuncFn)(void* filter, QzdFltEditFunc func); /* SetFltEditFunc (script plug-ins) */
typedef void (*QzdSetCancelFuncFn)(QzdCancelFunc func);   /* SetFltCancelFunc */
/* Script plug-ins: the script's syntax check and a trial on one line (8 code characters); both
 * answer "" when fine, else a message. FltTrialScript answers the failure count in *failures. */
typedef const char* (*QzdCheckScriptFn)(const char* script);
typedef const char* (*QzdTrialScriptFn)(const char* script, const char* line, int32_t* failures);

/* FltLastMessage: () -> why the last FltPrepare or FltExecute failed ("" when it did not); the host
 * shows it when it refuses the filter. Optional. */

/* ---- entry points of a function plug-in ----------------------------------------------------- */
/* RunApp: (file name of the current result set, application window) -> status. */
typedef int32_t (*QzdRunAppFn)(const char* resultFile, void* appWindow);
/* Data-maintenance libraries (match information): the database file, then the main window. */
typedef int32_t (*QzdSetADOConnStrFn)(const char* connection);
typedef int32_t (*QzdSetADOConnFn)(void* connection);
typedef int32_t (*QzdShowMainFn)(void* appWindow);

#ifdef __cplusplus
}
#endif

#endif /* QZD_PLUGIN_H */
