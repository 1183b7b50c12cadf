// Our declarations of the CLAP 1.2.10 extensions that the plug-in and plok-host use: params,
// state, note ports, note name, audio ports, gui, timer support and posix fd support on the
// plug-in side; log, thread check, params, note ports, note name, state, gui, timer support and
// posix fd support on the host side.
#pragma once

#include "clap/clap.h"

extern "C" {

// ---- params ----

constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : std::uint32_t {
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
    CLAP_PARAM_IS_ENUM = 1u << 16,
};

struct clap_param_info_t {
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params_t {
    std::uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, std::uint32_t param_index,
                     clap_param_info_t* info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value,
                          char* out_buffer, std::uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* text,
                          double* out_value);
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};

enum : std::uint32_t {
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

struct clap_host_params_t {
    void (*rescan)(const clap_host_t* host, std::uint32_t flags);                  // main thread
    void (*clear)(const clap_host_t* host, clap_id param_id, std::uint32_t flags); // main
    void (*request_flush)(const clap_host_t* host); // any thread but the audio thread
};

// ---- state ----

constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_plugin_state_t {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

struct clap_host_state_t {
    void (*mark_dirty)(const clap_host_t* host);
};

// ---- note ports ----

constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

enum : std::uint32_t {
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

struct clap_note_port_info_t {
    clap_id id;
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports_t {
    std::uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, std::uint32_t index, bool is_input,
                clap_note_port_info_t* info);
};

struct clap_host_note_ports_t {
    std::uint32_t (*supported_dialects)(const clap_host_t* host); // main thread
    void (*rescan)(const clap_host_t* host, std::uint32_t flags);
};

// ---- note name ----

constexpr char CLAP_EXT_NOTE_NAME[] = "clap.note-name";

// -1 in port, key or channel names every one of them.
struct clap_note_name_t {
    char name[CLAP_NAME_SIZE];
    std::int16_t port;
    std::int16_t key;
    std::int16_t channel;
};

struct clap_plugin_note_name_t {
    std::uint32_t (*count)(const clap_plugin_t* plugin); // main thread
    bool (*get)(const clap_plugin_t* plugin, std::uint32_t index,
                clap_note_name_t* name); // main thread
};

struct clap_host_note_name_t {
    void (*changed)(const clap_host_t* host); // main thread
};

// ---- audio ports ----

constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";

struct clap_audio_port_info_t {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports_t {
    std::uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, std::uint32_t index, bool is_input,
                clap_audio_port_info_t* info);
};

// ---- gui ----

constexpr char CLAP_EXT_GUI[] = "clap.gui";
constexpr char CLAP_WINDOW_API_X11[] = "x11";

struct clap_window_t {
    const char* api;
    union {
        unsigned long x11;
        void* cocoa;
        void* win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints_t {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

struct clap_plugin_gui_t {
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size)(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
};

// Every call is thread-safe. A request_resize from outside the main thread only says that the
// host took the request; it answers with set_size later, or reverts by it.
struct clap_host_gui_t {
    void (*resize_hints_changed)(const clap_host_t* host);
    bool (*request_resize)(const clap_host_t* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const clap_host_t* host);
    bool (*request_hide)(const clap_host_t* host);
    void (*closed)(const clap_host_t* host, bool was_destroyed);
};

// ---- timer support ----

constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support_t {
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id); // main thread
};

// Both main thread. The host may lengthen a short period; 30 Hz is always allowed.
struct clap_host_timer_support_t {
    bool (*register_timer)(const clap_host_t* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
};

// ---- posix fd support ----

constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// What a registration waits for, and what happened when on_fd is called.
typedef std::uint32_t clap_posix_fd_flags_t;
enum : clap_posix_fd_flags_t {
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};

// on_fd is level-triggered: it comes again while the condition holds. Main thread.
struct clap_plugin_posix_fd_support_t {
    void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
};

// All main thread.
struct clap_host_posix_fd_support_t {
    bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd)(const clap_host_t* host, int fd);
};

// ---- preset load ----

constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// Where a preset lives: a file on disk (location is its path) or inside the plug-in itself
// (location is null, and the load key tells the presets apart).
enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

// Main thread. True when the preset was loaded.
struct clap_plugin_preset_load_t {
    bool (*from_location)(const clap_plugin_t* plugin, std::uint32_t location_kind,
                          const char* location, const char* load_key);
};

// Both main thread. os_error is 0 when no system call failed.
struct clap_host_preset_load_t {
    void (*on_error)(const clap_host_t* host, std::uint32_t location_kind, const char* location,
                     const char* load_key, std::int32_t os_error, const char* msg);
    void (*loaded)(const clap_host_t* host, std::uint32_t location_kind, const char* location,
                   const char* load_key);
};

// ---- preset discovery (a factory of the entry) ----

// The ids clap_plugin_entry_t::get_factory takes for it: the current one, and the one hosts of
// the draft still ask for (the same layout).
constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

// What a location, sound pack or preset holds.
enum : std::uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

// Seconds since the Unix epoch; 0 when unknown.
typedef std::uint64_t clap_timestamp_t;
constexpr clap_timestamp_t CLAP_TIMESTAMP_UNKNOWN = 0;

// A plug-in named across plug-in formats: abi "clap" and the plug-in's id.
struct clap_universal_plugin_id_t {
    const char* abi;
    const char* id;
};

// The host's receiver of one location's presets. A provider's get_metadata calls begin_preset
// for each preset (name and load key are required for presets inside the plug-in), then the
// calls that describe it; a false from begin_preset stops it. Not thread-safe.
struct clap_preset_discovery_metadata_receiver_t {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver_t* receiver,
                     std::int32_t os_error, const char* error_message);
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver_t* receiver,
                         const char* name, const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                             const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver_t* receiver,
                      std::uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver_t* receiver,
                            const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           clap_timestamp_t creation_time, clap_timestamp_t modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           const char* key, const char* value);
};

// A kind of preset file; file_extension has no leading dot (empty or null: any file).
struct clap_preset_discovery_filetype_t {
    const char* name;
    const char* description;
    const char* file_extension;
};

// A place to look for presets: a file or folder (kind FILE, location its path) or the plug-in
// itself (kind PLUGIN, location null).
struct clap_preset_discovery_location_t {
    std::uint32_t flags;
    const char* name;
    std::uint32_t kind;
    const char* location;
};

struct clap_preset_discovery_soundpack_t {
    std::uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp_t release_timestamp;
};

struct clap_preset_discovery_provider_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// Made by the factory for one indexer; the indexer calls init once (the provider declares its
// file types and locations there), then get_metadata per location or file, then destroy. Not
// thread-safe: one thread at a time.
struct clap_preset_discovery_provider_t {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const clap_preset_discovery_provider_t* provider);
    void (*destroy)(const clap_preset_discovery_provider_t* provider);
    bool (*get_metadata)(const clap_preset_discovery_provider_t* provider,
                         std::uint32_t location_kind, const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider_t* provider,
                                 const char* extension_id);
};

// The host's side of indexing. The provider must not call back into itself from these.
struct clap_preset_discovery_indexer_t {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer_t* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer_t* indexer,
                                 const char* extension_id);
};

// Every call thread-safe.
struct clap_preset_discovery_factory_t {
    std::uint32_t (*count)(const clap_preset_discovery_factory_t* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const clap_preset_discovery_factory_t* factory, std::uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(
        const clap_preset_discovery_factory_t* factory,
        const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
};

// ---- log and thread check (host side) ----

constexpr char CLAP_EXT_LOG[] = "clap.log";

typedef std::int32_t clap_log_severity;
enum : clap_log_severity {
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

struct clap_host_log_t {
    void (*log)(const clap_host_t* host, clap_log_severity severity, const char* message);
};

constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

struct clap_host_thread_check_t {
    bool (*is_main_thread)(const clap_host_t* host);
    bool (*is_audio_thread)(const clap_host_t* host);
};

} // extern "C"

static_assert(offsetof(clap_param_info_t, cookie) == 8);
static_assert(offsetof(clap_param_info_t, name) == 16);
static_assert(offsetof(clap_param_info_t, module) == 272);
static_assert(offsetof(clap_param_info_t, min_value) == 1296);
static_assert(sizeof(clap_param_info_t) == 1320);
static_assert(sizeof(clap_plugin_params_t) == 48);
static_assert(sizeof(clap_host_params_t) == 24);
static_assert(offsetof(clap_note_port_info_t, name) == 12);
static_assert(sizeof(clap_note_port_info_t) == 268);
static_assert(offsetof(clap_note_name_t, key) == 258);
static_assert(sizeof(clap_note_name_t) == 262);
static_assert(sizeof(clap_plugin_note_name_t) == 2 * sizeof(void*));
static_assert(sizeof(clap_host_note_name_t) == sizeof(void*));
static_assert(offsetof(clap_audio_port_info_t, flags) == 260);
static_assert(offsetof(clap_audio_port_info_t, port_type) == 272);
static_assert(sizeof(clap_audio_port_info_t) == 288);
static_assert(offsetof(clap_window_t, x11) == 8);
static_assert(sizeof(clap_window_t) == 16);
static_assert(offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);
static_assert(sizeof(clap_gui_resize_hints_t) == 12);
static_assert(offsetof(clap_plugin_gui_t, set_parent) == 10 * sizeof(void*));
static_assert(sizeof(clap_plugin_gui_t) == 15 * sizeof(void*));
static_assert(offsetof(clap_host_gui_t, request_resize) == sizeof(void*));
static_assert(sizeof(clap_host_gui_t) == 5 * sizeof(void*));
static_assert(sizeof(clap_plugin_timer_support_t) == sizeof(void*));
static_assert(offsetof(clap_host_timer_support_t, unregister_timer) == sizeof(void*));
static_assert(sizeof(clap_host_timer_support_t) == 2 * sizeof(void*));
static_assert(sizeof(clap_posix_fd_flags_t) == 4);
static_assert(sizeof(clap_plugin_posix_fd_support_t) == sizeof(void*));
static_assert(offsetof(clap_host_posix_fd_support_t, modify_fd) == sizeof(void*));
static_assert(offsetof(clap_host_posix_fd_support_t, unregister_fd) == 2 * sizeof(void*));
static_assert(sizeof(clap_host_posix_fd_support_t) == 3 * sizeof(void*));
static_assert(sizeof(clap_plugin_preset_load_t) == sizeof(void*));
static_assert(offsetof(clap_host_preset_load_t, loaded) == sizeof(void*));
static_assert(sizeof(clap_host_preset_load_t) == 2 * sizeof(void*));
static_assert(sizeof(clap_timestamp_t) == 8);
static_assert(sizeof(clap_universal_plugin_id_t) == 2 * sizeof(void*));
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, begin_preset) ==
              2 * sizeof(void*));
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, set_timestamps) ==
              8 * sizeof(void*));
static_assert(sizeof(clap_preset_discovery_metadata_receiver_t) == 11 * sizeof(void*));
static_assert(sizeof(clap_preset_discovery_filetype_t) == 3 * sizeof(void*));
static_assert(offsetof(clap_preset_discovery_location_t, kind) == 2 * sizeof(void*));
static_assert(sizeof(clap_preset_discovery_location_t) == 4 * sizeof(void*));
static_assert(offsetof(clap_preset_discovery_soundpack_t, release_timestamp) == 56);
static_assert(sizeof(clap_preset_discovery_soundpack_t) == 64);
static_assert(offsetof(clap_preset_discovery_provider_descriptor_t, id) == 16);
static_assert(sizeof(clap_preset_discovery_provider_descriptor_t) == 40);
static_assert(offsetof(clap_preset_discovery_provider_t, get_metadata) == 4 * sizeof(void*));
static_assert(sizeof(clap_preset_discovery_provider_t) == 6 * sizeof(void*));
static_assert(offsetof(clap_preset_discovery_indexer_t, indexer_data) == 48);
static_assert(sizeof(clap_preset_discovery_indexer_t) == 88);
static_assert(sizeof(clap_preset_discovery_factory_t) == 3 * sizeof(void*));
