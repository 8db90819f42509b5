#pragma once
// The C interface of the native services library (libvarnservices.so), loaded at run time.
// Objects are opaque handles counted by reference: every handle a call hands out holds one
// reference, given back with vs_release. Every call answers a status, VS_OK or an error code,
// with the error's text in vs_last_error() (per thread) until the thread's next call. Texts a
// call hands out live as long as the handle they were read from.
//
// The control part (vsctl_*) scripts the library and reads back its record; the game never
// calls it.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vs_object vs_handle;

enum {
    VS_OK = 0,
    VS_ERROR_INVALID_ARGUMENT = 1,
    VS_ERROR_WRONG_TYPE = 2,
    VS_ERROR_NOT_INITIALIZED = 3,
    VS_ERROR_OUT_OF_RANGE = 4,
    VS_ERROR_NO_RESULT = 5,
    VS_ERROR_SCRIPT = 6,
};

const char* vs_last_error(void);
void vs_retain(vs_handle* handle);
void vs_release(vs_handle* handle);

int vs_initialize_sdk(void);
int vs_configure_sdk(vs_handle* gameConfig, int* configureResult);

int vs_application_id_create(const char* guidText, vs_handle** out);
int vs_event_type_infos_create(int32_t count, vs_handle** out);
int vs_event_type_infos_set(vs_handle* list, int32_t index, const char* name, int32_t kind);
int vs_game_config_event_create(const char* gameVersion, const char* gameSku, vs_handle* eventTypes,
                                const char* gameStartCustomData, vs_handle** out);
int vs_game_config_create(vs_handle* applicationId, const char* buildId, int32_t onlineAccessContext,
                          vs_handle* gameConfigEvent, vs_handle** out);
int vs_player_credentials_silent_create(vs_handle** out);
int vs_strings_create(vs_handle** out);
int vs_events_params_create(const char* playerStartCustomData, const char* previousEventSessions,
                            vs_handle** out);

int vs_facade_create(vs_handle** out);
// A pending result (an empty one) of the session's creation.
int vs_facade_create_session(vs_handle* facade, vs_handle* credentials, vs_handle* applicationGroups,
                             vs_handle* spaceGroups, vs_handle* eventsParams, vs_handle** result);
int vs_facade_delete_session(vs_handle* facade);
int vs_facade_event_client(vs_handle* facade, vs_handle** out);
int vs_facade_authentication_client(vs_handle* facade, vs_handle** out);
int vs_authentication_session_info(vs_handle* authenticationClient, vs_handle** out);
int vs_session_info_profile_id(vs_handle* sessionInfo, vs_handle** out);
int vs_guid_text(vs_handle* guid, const char** text);

int vs_event_info_custom_create(const char* name, const char* customDataJson, vs_handle** out);
int vs_event_client_push(vs_handle* eventClient, vs_handle* eventInfo, int32_t* pushResult);
// A pending result (a text) of the events not delivered yet, with `previousSessions`.
int vs_event_client_pop_unsent(vs_handle* eventClient, const char* previousSessions, vs_handle** result);

// Pending results, safe to poll from any thread.
int vs_async_is_processing(vs_handle* result, int32_t* out);
int vs_async_has_succeeded(vs_handle* result, int32_t* out);
int vs_async_has_failed(vs_handle* result, int32_t* out);
// The error details of a failed result; *out is null when it failed without any.
int vs_async_error(vs_handle* result, vs_handle** out);
int vs_async_text(vs_handle* result, const char** text);
int vs_error_details(vs_handle* details, int32_t* code, const char** description, const char** fileName,
                     uint32_t* lineNumber);

int vs_platform_change_state(int32_t state);
int vs_platform_device_id(const char** text);

// Control part. A script is lines of words ("#" starts a comment):
//   configure <result number>
//   attempt success|failure <code> <line> <file> <description...>|failure-silent|never [polls N]
//   push <result number> (the next pushes, in order; Success once they are used up)
//   pop polls N, pop refused (popUnsentEvents answers with an error)
//   profile-id <text>, device-id <text>, session-token <text>
// Attempts are used in order; the last one repeats.
int vsctl_reset(void);
int vsctl_script(const char* text);
size_t vsctl_call_count(void);
const char* vsctl_call(size_t index);
size_t vsctl_push_count(void);
int vsctl_push(size_t index, const char** name, const char** json, int32_t* result);
size_t vsctl_delivery_count(void);
int vsctl_delivery(size_t index, const char** name, const char** json);
int64_t vsctl_live_handles(void);

#ifdef __cplusplus
}
#endif
