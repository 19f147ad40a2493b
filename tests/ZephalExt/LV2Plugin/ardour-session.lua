-- A session in Ardour without its window (ardour7-lua), as a user builds one:
--   ardour7-lua ardour-session.lua CONFIG
-- CONFIG is a Lua file returning a table (ardour-session-test.py writes it):
--   folder, name     where the session is made
--   device, rate     the "None (Dummy)" backend's input device (test signals) and sample rate
--   wait             seconds an output may take to read its signal
--   tracks           each { name, channels, uri, preset, capture = { port per input },
--                    controls = { { number, value }, ... }, outputs = { number, ... } }
-- A plug-in's numbers count its control ports, inputs and outputs together (as Ardour's
-- LuaAPI does). The script creates the session with one track per entry, the plug-in on each
-- (its preset loaded, its controls set), saves it (and the same as the snapshot "created", which
-- the test reads later) and closes it; then opens it again, prints
-- every control, reads the outputs while the tracks hear their inputs, saves and closes.
-- It prints what it sees, one fact a line, for the test to judge:
--   control PHASE TRACK NUMBER VALUE      (PHASE: created, reopened)
--   output TRACK NUMBER VALUE             (the last value read)
--   preset TRACK LOADED                   (true or false)
-- and "done" at the end; an error ends it with a message.

local config = dofile(arg[1])

local function say(...)
  print(table.concat({ ... }, " "))
  io.stdout:flush()
end

local function plugin_of(route)
  local processor = route:nth_plugin(0)
  assert(not processor:isnil(), "no plug-in on track " .. route:name())
  return processor
end

local function control(processor, number)
  local value, ok = ARDOUR.LuaAPI.get_processor_param(processor, number, true)
  assert(ok[3], "no control " .. number)
  return value
end

local function print_controls(phase)
  for _, t in ipairs(config.tracks) do
    local processor = plugin_of(Session:route_by_name(t.name))
    for _, c in ipairs(t.controls) do
      say("control", phase, t.name, c[1], string.format("%.6g", control(processor, c[1])))
    end
  end
end

local function hear_inputs()
  for _, t in ipairs(config.tracks) do
    local route = Session:route_by_name(t.name)
    local track = route:to_track()
    -- The track passes what comes in to its plug-ins while the transport stands.
    track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
      PBD.GroupControlDisposition.NoGroup)
    for i, source in ipairs(t.capture) do
      local port = route:input():audio(i - 1)
      if not port:connected_to(source) then
        port:disconnect_all()
        assert(port:connect(source) == 0, "cannot connect " .. source)
      end
    end
  end
end

-- The engine: the dummy backend, whose input devices are test signals.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend, "no dummy backend (hide-dummy-backend must be off)")
backend:set_device_name(config.device)
backend:set_sample_rate(config.rate)
backend:set_buffer_size(256)
assert(AudioEngine:start(false) == 0, "the engine did not start")

-- Created: the tracks, a plug-in on each with its preset and controls.
assert(create_session(config.folder, config.name, config.rate), "no session created")
for _, t in ipairs(config.tracks) do
  local list = Session:new_audio_track(t.channels, t.channels, nil, 1, t.name,
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  assert(list:size() == 1, "no track " .. t.name)
  local route = Session:route_by_name(t.name)
  local processor = ARDOUR.LuaAPI.new_plugin(Session, t.uri, ARDOUR.PluginType.LV2, "")
  assert(not processor:isnil(), "Ardour cannot load " .. t.uri)
  assert(route:add_processor_by_index(processor, 0, nil, true) == 0, "plug-in not added")
  local plugin = processor:to_insert():plugin(0)
  local preset = plugin:preset_by_uri(t.preset)
  say("preset", t.name, tostring(preset ~= nil and plugin:load_preset(preset)))
  for _, c in ipairs(t.controls) do
    assert(ARDOUR.LuaAPI.set_processor_param(processor, c[1], c[2]), "cannot set " .. c[1])
  end
end
hear_inputs()
print_controls("created")
assert(Session:save_state("", false, false, false, false, false) == 0, "not saved")
-- The same state once more under a snapshot name of its own, for the test to read later.
assert(Session:save_state("created", false, false, false, false, false) == 0, "no snapshot")
close_session()

-- Reopened: every instance as it was, and hearing its input.
assert(load_session(config.folder, config.name), "the session does not open again")
print_controls("reopened")
hear_inputs()
for _, t in ipairs(config.tracks) do
  local processor = plugin_of(Session:route_by_name(t.name))
  for i, number in ipairs(t.outputs) do
    -- Read until it holds its input's frequency on three reads in a row (a value passing by
    -- while the analyzer settles is not enough), or the time is up.
    local want = t.expect[i]
    local value = 0
    local held = 0
    local deadline = ARDOUR.LuaAPI.monotonic_time() + config.wait * 1e6
    repeat
      ARDOUR.LuaAPI.usleep(20000)
      value = control(processor, number)
      held = math.abs(value - want) <= config.tolerance * want and held + 1 or 0
    until held == 3 or ARDOUR.LuaAPI.monotonic_time() > deadline
    say("output", t.name, number, string.format("%.6g", value))
  end
end
assert(Session:save_state("", false, false, false, false, false) == 0, "not saved again")
close_session()
say("done")
