/* DemoBitFilter: an example filter plug-in that takes the line only in bit form (FltSetBChipF).
 *
 * Condition text: eight code sets separated by ",", one per position ("0123,01,1,...");
 * the failure count is the number of positions whose code is not in its set. In bit form a
 * position holds the mask of its code, so the test is one AND per position.
 */
#include <stdio.h>
#include <string.h>

#include "qzd_plugin.h"

/* "示例定位过滤" in GBK */
#define NAME_GBK "\xca\xbe\xc0\xfd\xb6\xa8\xce\xbb\xb9\xfd\xc2\xcb"

static char g_filter[256];
static uint8_t g_allowed[8];
static QzdBinChipF g_line;

QZD_PLUGIN_EXPORT const char* GetFilterName(void) { return NAME_GBK; }
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

QZD_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    snprintf(g_filter, sizeof g_filter, "%s", text ? text : "");
}
QZD_PLUGIN_EXPORT const char* GetFilterStr(void) { return g_filter; }

QZD_PLUGIN_EXPORT QzdBool FltPrepare(void) {
    int pos = 0;
    uint8_t mask = 0;
    for (const char* p = g_filter;; ++p) {
        if (*p >= '0' && *p <= '3') {
            mask |= (uint8_t)(1u << (*p - '0'));
        } else if (*p == ',' || *p == 0) {
            if (pos >= 8 || mask == 0) return 0;
            g_allowed[pos++] = mask;
            mask = 0;
            if (*p == 0) break;
        } else if (*p != ' ') {
            return 0;
        }
    }
    return pos == 8;
}

QZD_PLUGIN_EXPORT void FltSetBChipF(const QzdBinChipF* line) { g_line = *line; }

QZD_PLUGIN_EXPORT int32_t FltExecute(const char* line) {
    (void)line;
    int n = 0;
    for (int i = 0; i < 8; ++i) n += (g_line.Pos[i] & g_allowed[i]) == 0;
    return n;
}
