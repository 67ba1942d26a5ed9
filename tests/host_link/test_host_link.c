/* A host link for the tests, written in C as a host program's would be, and loaded by the runtime
 * in the same way. It appends each call it gets to the file that ZDK_TEST_HOST_LOG names, one line
 * per call, and hands out the name=value lines of the file that ZDK_TEST_HOST_PARAMS names as the
 * job's parameters. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zdk/host_link.h"

enum { kLongestLine = 2048 };

/* The runtime's calls carry no context but the host id. */
static long nextParameter = 0;

static FILE* OpenLog(void) {
  const char* path = getenv("ZDK_TEST_HOST_LOG");
  return path ? fopen(path, "a") : NULL;
}

/* Copies as much as fits, always with a terminating zero, as a careful host would. */
static void Fill(char* buffer, int32_t size, const char* text, size_t length) {
  if (length > (size_t)size - 1) length = (size_t)size - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
}

ZDK_EXPORT int32_t rdDLLsendMessage(int32_t hostId, int32_t code, const char* text,
                                    int32_t hostArgument) {
  FILE* log = OpenLog();
  if (log) {
    if (text) {
      fprintf(log, "send %d %d %d [%s]\n", (int)hostId, (int)hostArgument, (int)code, text);
    } else {
      fprintf(log, "send %d %d %d null\n", (int)hostId, (int)hostArgument, (int)code);
    }
    fclose(log);
  }
  return 1;
}

ZDK_EXPORT int32_t rdGetParam(int32_t hostId, char* name, int32_t nameSize, char* value,
                              int32_t valueSize, int32_t first, int32_t hostArgument) {
  FILE* log = OpenLog();
  if (log) {
    fprintf(log, "get %d %d %d %d %d\n", (int)hostId, (int)hostArgument, (int)first, (int)nameSize,
            (int)valueSize);
    fclose(log);
  }
  if (first) nextParameter = 0;

  const char* path = getenv("ZDK_TEST_HOST_PARAMS");
  FILE* parameters = path ? fopen(path, "r") : NULL;
  if (!parameters) return 0;
  char line[kLongestLine];
  long number = 0;
  int found = 0;
  while (fgets(line, sizeof line, parameters)) {
    if (number++ == nextParameter) {
      found = 1;
      break;
    }
  }
  fclose(parameters);
  if (!found) return 0;
  ++nextParameter;

  line[strcspn(line, "\n")] = '\0';
  const char* equals = strchr(line, '=');
  const size_t nameLength = equals ? (size_t)(equals - line) : strlen(line);
  Fill(name, nameSize, line, nameLength);
  if (equals) {
    Fill(value, valueSize, equals + 1, strlen(equals + 1));
  } else {
    Fill(value, valueSize, "", 0);
  }
  return 1;
}

#ifndef ZDK_TEST_HOST_OTHER_VERSION
ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, 0, NULL};
#else
ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {{6, 0, 0, 17}, 0, NULL};
#endif
