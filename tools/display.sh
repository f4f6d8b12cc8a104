# Sourced by the test scripts: JUCE windows need an X server, so start a private Xvfb when there
# is no DISPLAY, and stop it when the sourcing script exits.
quillon_xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for display in $(seq 90 140); do
    { [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; } && continue
    # -noreset: the server keeps the window-manager atoms the test processes create for JUCE
    # (tools/x11) when the last of them disconnects, instead of forgetting them between two tests.
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    quillon_xvfb_pid=$!
    export DISPLAY=":$display"
    break
  done
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
quillon_stop_xvfb() { [ -n "$quillon_xvfb_pid" ] && kill "$quillon_xvfb_pid" 2>/dev/null || true; }
trap quillon_stop_xvfb EXIT
