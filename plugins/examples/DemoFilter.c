/* DemoFilter: an example filter plug-in of the newer interface.
 *
 * Condition text: "low~high", the allowed range of the goal sum of the line (all eight codes
 * added). The line arrives in code form through FltSetBChipD before every FltExecute, so this
 * plug-in reads the codes from there and ignores the line text. FltOpen asks the host's filter
 * assistant for a range (the callback given through SetFltStatFunc).
 */
#include <stdio.h>
#include <string.h>

#include "qzd_plugin.h"

/* "示例和值过滤", "进球和值" in GBK */
#define NAME_GBK "\xca\xbe\xc0\xfd\xba\xcd\xd6\xb5\xb9\xfd\xc2\xcb"
#define SUM_GBK "\xbd\xf8\xc7\xf2\xba\xcd\xd6\xb5"

static char g_filter[256];
static int g_low = 0, g_high = -1;
static QzdBinChipD g_line;
static void* g_handle;
static QzdFltStatFunc g_stat;
static char g_message[128];
static char g_item[64], g_value[32];
static QzdDebugItem g_items[1];

QZD_PLUGIN_EXPORT const char* GetFilterName(void) { return NAME_GBK; }
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

QZD_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    snprintf(g_filter, sizeof g_filter, "%s", text ? text : "");
}
QZD_PLUGIN_EXPORT const char* GetFilterStr(void) { return g_filter; }

QZD_PLUGIN_EXPORT QzdBool FltPrepare(void) {
    int low, high;
    char tail;
    g_message[0] = 0;
    if (sscanf(g_filter, "%d~%d%c", &low, &high, &tail) != 2 || low > high) {
        snprintf(g_message, sizeof g_message, "%s", "\xb6\xd4\xb2\xbb\xc6\xf0\xa3\xac\xb9\xfd\xc2\xcb\xcc\xf5\xbc\xfe\xb8\xf1\xca\xbd\xb4\xed\xce\xf3\xa3\xa1");
        return 0;
    }
    g_low = low;
    g_high = high;
    return 1;
}

QZD_PLUGIN_EXPORT const char* FltLastMessage(void) { return g_message; }

QZD_PLUGIN_EXPORT void FltSetBChipD(const QzdBinChipD* line) { g_line = *line; }

static int LineSum(void) {
    int s = 0;
    for (int i = 0; i < 8; ++i) s += g_line.Pos[i];
    return s;
}

QZD_PLUGIN_EXPORT int32_t FltExecute(const char* line) {
    (void)line;
    const int s = LineSum();
    return (s < g_low || s > g_high) ? 1 : 0;
}

QZD_PLUGIN_EXPORT void FltDebug(QzdDebugRecord* rec, const char* line, QzdBool showAll) {
    if (!rec || rec->Size != sizeof(QzdDebugRecord)) return;
    const int failed = FltExecute(line);
    snprintf(g_item, sizeof g_item, "%s:%d~%d", SUM_GBK, g_low, g_high);
    snprintf(g_value, sizeof g_value, "%d", LineSum());
    g_items[0].Condition = g_item;
    g_items[0].Value = g_value;
    g_items[0].Failed = (QzdBool)failed;
    rec->Items = g_items;
    rec->ItemCount = (failed || showAll) ? 1 : 0;
    rec->LevelErr = failed;
}

QZD_PLUGIN_EXPORT void SetFltStatFunc(void* filter, QzdFltStatFunc func) {
    g_handle = filter;
    g_stat = func;
}

QZD_PLUGIN_EXPORT QzdBool FltOpen(void* appWindow) {
    (void)appWindow;
    if (!g_stat) return 0;
    const char* range = g_stat(g_handle, SUM_GBK, g_filter, 0);
    if (!range || !range[0]) return 0;
    SetFilterStr(range);
    return 1;
}
