/* Resource identifiers, shared by kelvarin.rc and the host; plain defines for the resource compiler. */
#ifndef KELVARIN_RESOURCE_IDS_H
#define KELVARIN_RESOURCE_IDS_H

#define IDI_PROGRAM 1
#define IDD_INPUTBOX 100
#define IDC_INPUT_PROMPT 101
#define IDC_INPUT_TEXT 102
#define IDD_LOGIN 110
#define IDC_LOGIN_NAME_LABEL 111
#define IDC_LOGIN_NAME 112
#define IDC_LOGIN_PASSWORD_LABEL 113
#define IDC_LOGIN_PASSWORD 114
#define IDC_LOGIN_FORGET 115
#define IDD_FIND 120
#define IDC_FIND_STATUS 121
#define IDC_FIND_PROGRESS 122
#define IDC_FIND_LIST 123

#endif
