/* The host link: a module that a host program supplies in order to drive the runtime. The runtime
 * loads it as "ZDREPORT.DLL" in host mode only, takes each job's parameters from rdGetParam and
 * tells the host of the run through rdDLLsendMessage. A host link is C, and exports the module
 * descriptor of zdk/module.h with the runtime's version besides these two functions. */

#ifndef ZDK_HOST_LINK_H
#define ZDK_HOST_LINK_H

#include <stdint.h>

#include "zdk/module.h"

/* What rdDLLsendMessage tells the host. */
enum ZdHostCode {
  ZD_HOST_STARTED = 1,        /* text: the runtime's window, in decimal; once at the start */
  ZD_HOST_RESULT_LETTER = 2,  /* text: J, R or C, after an error */
  ZD_HOST_MESSAGE = 3,        /* text: the error's message, on one line */
  ZD_HOST_REPORTS = 4,        /* text: reports finished so far, in decimal */
  ZD_HOST_PAGES = 5,          /* text: pages of the current report, in decimal */
  ZD_HOST_ROW_ID = 6,         /* text: the job's RI_ID, in decimal, when it has one */
  ZD_HOST_DONE = 7,           /* no text: after an error, and at the end of the run */
  ZD_HOST_PARAMETERS_READ = 8 /* no text: a job's parameters have all been taken */
};

/* The buffers that rdGetParam fills, with room for the terminating zero. */
#define ZD_HOST_NAME_SIZE 49
#define ZD_HOST_VALUE_SIZE 974

/* `text` is null where the table above says so. The result is not used. */
typedef int32_t ZdSendMessage(int32_t hostId, int32_t code, const char* text, int32_t hostArgument);

/* Fills the next name and value of the job's parameters, each zero-terminated within its size,
 * and returns nonzero; returns 0 once there are no more. `first` is 1 for the first pair of a
 * job, else 0. */
typedef int32_t ZdGetParam(int32_t hostId, char* name, int32_t nameSize, char* value,
                           int32_t valueSize, int32_t first, int32_t hostArgument);

#define ZD_SEND_MESSAGE_NAME "rdDLLsendMessage"
#define ZD_GET_PARAM_NAME "rdGetParam"

ZDK_EXPORT ZdSendMessage rdDLLsendMessage;
ZDK_EXPORT ZdGetParam rdGetParam;

#endif
