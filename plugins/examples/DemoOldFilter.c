/* DemoOldFilter: an example filter plug-in of the older interface (ZcExecute and friends).
 *
 * Condition text: "c:low~high", the allowed count of code c (0..3) in the line, e.g. "0:2~4".
 * The older interface sees only the line text.
 */
#include <stdio.h>
#include <string.h>

#include "qzd_plugin.h"

/* "示例个数过滤(旧接口)", "的个数" in GBK */
#define NAME_GBK "\xca\xbe\xc0\xfd\xb8\xf6\xca\xfd\xb9\xfd\xc2\xcb(\xbe\xc9\xbd\xd3\xbf\xda)"
#define COUNT_GBK "\xb5\xc4\xb8\xf6\xca\xfd"

static char g_filter[256];
static int g_code = 0, g_low = 0, g_high = -1;
static char g_debug[128];

QZD_PLUGIN_EXPORT const char* GetFilterName(void) { return NAME_GBK; }
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

QZD_PLUGIN_EXPORT void SetFilterStr(const char* text) {
    snprintf(g_filter, sizeof g_filter, "%s", text ? text : "");
}
QZD_PLUGIN_EXPORT const char* GetFilterStr(void) { return g_filter; }

QZD_PLUGIN_EXPORT QzdBool ZcPrepare(void) {
    int c, low, high;
    char tail;
    if (sscanf(g_filter, "%d:%d~%d%c", &c, &low, &high, &tail) != 3 || c < 0 || c > 3 || low > high) return 0;
    g_code = c;
    g_low = low;
    g_high = high;
    return 1;
}

static int CodeCount(const char* line) {
    int n = 0;
    for (int i = 0; i < 8 && line[i]; ++i) n += (line[i] - '0') == g_code;
    return n;
}

QZD_PLUGIN_EXPORT int32_t ZcExecute(const char* line) {
    const int n = CodeCount(line);
    return (n < g_low || n > g_high) ? 1 : 0;
}

QZD_PLUGIN_EXPORT const char* ZcDebug(const char* line, QzdBool showAll) {
    const int n = CodeCount(line);
    const int failed = n < g_low || n > g_high;
    if (!failed && !showAll) return "";
    snprintf(g_debug, sizeof g_debug, "%d%s=%d (%d~%d)%s", g_code, COUNT_GBK, n, g_low, g_high, failed ? " X" : "");
    return g_debug;
}

QZD_PLUGIN_EXPORT QzdBool ZcOpen(void* appWindow) {
    (void)appWindow;
    return 0; /* no settings window: the condition is typed in the scheme */
}
