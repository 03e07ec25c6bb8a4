/* DemoFunc: an example function plug-in. RunApp counts the lines of the current result file
 * (a 32-byte header, then one 8-byte record per line) and writes the count to "~DemoFunc.txt"
 * beside it; it answers the count, or -1 when the file cannot be read.
 */
#include <stdio.h>
#include <string.h>

#include "qzd_plugin.h"

/* "示例功能插件" in GBK */
#define NAME_GBK "\xca\xbe\xc0\xfd\xb9\xa6\xc4\xdc\xb2\xe5\xbc\xfe"

QZD_PLUGIN_EXPORT const char* GetFuncName(void) { return NAME_GBK; }
QZD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
QZD_PLUGIN_EXPORT const char* GetAuthor(void) { return "qzd"; }

QZD_PLUGIN_EXPORT int32_t RunApp(const char* resultFile, void* appWindow) {
    (void)appWindow;
    FILE* f = fopen(resultFile, "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    if (size < 32) return -1;
    const long lines = (size - 32) / 8;

    char out[4096];
    const char* slash = strrchr(resultFile, '/');
    const int dirLen = slash ? (int)(slash - resultFile + 1) : 0;
    snprintf(out, sizeof out, "%.*s~DemoFunc.txt", dirLen, resultFile);
    FILE* o = fopen(out, "w");
    if (!o) return -1;
    fprintf(o, "%ld\n", lines);
    fclose(o);
    return (int32_t)lines;
}
