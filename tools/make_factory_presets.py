#!/usr/bin/env python3
"""Writes the plug-in's ten factory presets into plugin/resources/.

Each preset is a whole "PluginPreset" document in the layout the plug-in's preset bar writes:
XML declaration, an empty line, two-space indentation, attributes wrapped once a line passes
60 characters, CR LF line ends. Values a preset does not set are the parameter defaults, written
the way the plug-in writes a 32-bit float value; values a preset sets are kept as their stored
texts. Python's standard library only.

    tools/make_factory_presets.py [output folder]
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------- number texts


def f32(value):
    """The value rounded to single precision, as the plug-in holds its parameters."""
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def reduce_float_text(text):
    """Trailing zeros of the fraction and leading zeros of the exponent removed."""
    mantissa, _, exponent = text.partition("e")
    if "." in mantissa:
        mantissa = mantissa.rstrip("0")
        if mantissa.endswith("."):
            mantissa += "0"
    if exponent:
        sign = "-" if exponent.startswith("-") else ""
        digits = exponent.lstrip("+-").lstrip("0")
        return mantissa + ("e" + sign + digits if digits else "")
    return mantissa


def number_text(value):
    """A double as the plug-in's XML writer turns it into text."""
    magnitude = abs(value)
    if magnitude >= 1.0e6 or magnitude <= 1.0e-5:
        return reduce_float_text("%.15e" % value)
    if float(int(value)) == value:
        return "%.1f" % value
    if magnitude < 1.0:
        if magnitude >= 1.0e-1:
            places = 16
        elif magnitude >= 1.0e-2:
            places = 17
        elif magnitude >= 1.0e-3:
            places = 18
        elif magnitude >= 1.0e-4:
            places = 19
        else:
            places = 20
    elif magnitude < 1.0e1:
        places = 15
    elif magnitude < 1.0e2:
        places = 14
    elif magnitude < 1.0e3:
        places = 13
    elif magnitude < 1.0e4:
        places = 12
    elif magnitude < 1.0e5:
        places = 11
    else:
        places = 10
    return reduce_float_text("%.*f" % (places, value))


def float_text(value):
    """A parameter value as stored: single precision, widened to double."""
    return number_text(f32(value))


# ---------------------------------------------------------------- parameters

# (ID, range start, range end, default) per module, in writing order.
GATE = [
    ("GATE_THRESHOLD", -60, 0, -58),
    ("GATE_ATTACK", 0, 50, 1),
    ("GATE_RELEASE", 0, 100, 100),
    ("GATE_RANGE", -60, 0, -12),
    ("GATE_HOLD", 1, 1000, 100),
    ("GATE_MIX", 0, 100, 100),
]
DEESSER = [
    ("DEESSER_THRESHOLD", -60, 0, -18),
    ("DEESSER_ATTACK", 0, 50, 0),
    ("DEESSER_RELEASE", 0, 100, 0),
    ("DEESSER_RANGE", 1, 10, 10),
    ("DEESSER_CROSSOVERFREQ", 2000, 16000, 5000),
    ("DEESSER_WIDTH", 0, 10, 0),
    ("DEESSER_MIX", 0, 100, 100),
]
COMPRESSOR = [
    ("COMPRESSOR_THRESHOLD", -60, 0, 0),
    ("COMPRESSOR_ATTACK", 0, 50, 1),
    ("COMPRESSOR_RELEASE", 0, 500, 100),
    ("COMPRESSOR_RATIO", 1, 10, 10),
    ("COMPRESSOR_MAKEUP_GAIN", -36, 12, 0),
    ("COMPRESSOR_MIX", 0, 100, 100),
    ("COMPRESSOR_KNEE", 0, 1, 0),
]

BAND_LIMITS = [(20, 200, 100, 0), (200.1, 4000, 400, 2), (200.1, 4000, 1000, 2),
               (200.1, 4000, 2000, 2), (4000.1, 20000, 8000, 0)]

EQUALIZER = [("EQ_GAIN", -36, 24, 0), ("EQ_MIX", 1e-11, 100, 100), ("EQ_BYPASS", 0, 1, 0)]
for band, (low, high, frequency, type_index) in enumerate(BAND_LIMITS):
    EQUALIZER += [
        ("EQ_BAND_A_GAIN_%d" % band, -24, 24, 0),
        ("EQ_BAND_FREQ_%d" % band, low, high, frequency),
        ("EQ_BAND_QF_%d" % band, 0.01, 20, 0.71),
        ("EQ_BAND_TYPE_%d" % band, 0, 4, type_index),
        ("EQ_BAND_BYPASS_%d" % band, 0, 1, 0),
    ]

# (element stem, parameters, bypass ID, offset ID)
MODULES = [
    ("Gate", GATE, "gateBypass", "GATE_OLVANE_OFFSET"),
    ("DeEsser", DEESSER, "deEsserBypass", "DEESSER_OLVANE_OFFSET"),
    ("Equalizer", EQUALIZER, "eqBypass", "EQ_OLVANE_OFFSET"),
    ("Compressor", COMPRESSOR, "compressorBypass", "COMPRESSOR_OLVANE_OFFSET"),
]

ALL_IDS = {pid for _, parameters, _, _ in MODULES for pid, _, _, _ in parameters}
OFFSET_IDS = {offset for _, _, _, offset in MODULES}

# ---------------------------------------------------------------- the presets
#
# Per preset: the values that differ from the defaults, the enabled mappings and the disabled
# mappings whose range differs from the parameter's own range. Values are the stored texts.


def band(n, gain=None, frequency=None, q=None, type_index=None):
    values = {}
    for stem, value in (("EQ_BAND_A_GAIN_", gain), ("EQ_BAND_FREQ_", frequency),
                        ("EQ_BAND_QF_", q), ("EQ_BAND_TYPE_", type_index)):
        if value is not None:
            values[stem + str(n)] = value
    return values


def merge(*parts):
    result = {}
    for part in parts:
        result.update(part)
    return result


def qs(start, end):
    return {"EQ_BAND_QF_%d" % n: (start, end) for n in range(5)}


GATE_COMMON = {"GATE_THRESHOLD": "-45.0", "GATE_RANGE": "-42.0", "GATE_HOLD": "148.0"}
LOW_CUT = band(0, "-24.0", "52.95443725585938", "1.8")
EQ_MAPPINGS = {"EQ_BAND_A_GAIN_0": ("-24.0", "-12.0"), "EQ_BAND_A_GAIN_1": ("-9.0", "3.0"),
               "EQ_BAND_A_GAIN_4": ("0.0", "12.0")}

PRESETS = [
    {
        "name": "Clear All",
        "values": {"COMPRESSOR_KNEE": "1.0"},
        "enabled": {},
        "ranges": merge({"EQ_MIX": ("0.0", "100.0")}, qs("0.0", "20.0")),
    },
    {
        "name": "Smile",
        "values": merge(
            {"GATE_THRESHOLD": "-44.0", "GATE_ATTACK": "0.0", "GATE_RANGE": "-36.0", "GATE_HOLD": "148.0"},
            band(0, "-21.81818199157715", "49.80886459350586"),
            band(1, "5.404958724975586", "216.5731811523438", "1.210320115089417", "4.0"),
            band(2, None, "697.5628662109375", "1.23848557472229", "4.0"),
            band(3, "4.760330200195312", "4000.0", "6.5", "4.0"),
            band(4, "4.8", "14997.888671875", "3.073840856552124", "1.0"),
            {"COMPRESSOR_ATTACK": "0.0", "COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0",
             "COMPRESSOR_KNEE": "1.0"}),
        "enabled": {"EQ_BAND_A_GAIN_1": ("0.0", "6.0"), "EQ_BAND_A_GAIN_3": ("0.0", "18.0"),
                    "EQ_BAND_A_GAIN_4": ("0.0", "15.0"), "COMPRESSOR_RATIO": ("2.0", "6.0")},
        "ranges": {"EQ_MIX": ("0.0", "100.0"), "COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Bright",
        "values": merge(
            {"GATE_THRESHOLD": "-44.0", "GATE_RELEASE": "34.0", "GATE_RANGE": "-35.0", "GATE_HOLD": "148.0"},
            band(0, "-22.01652908325195", "83.31264495849609"),
            band(1, "-2.97520637512207", "328.439697265625", "8.884660720825195", "4.0"),
            band(4, "10.5", "4890.21484375"),
            {"COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0", "COMPRESSOR_KNEE": "1.0"}),
        "enabled": {"EQ_BAND_A_GAIN_1": ("-6.0", "-3.0"), "EQ_BAND_A_GAIN_4": ("3.0", "18.0"),
                    "COMPRESSOR_RATIO": ("2.0", "6.0")},
        "ranges": {"COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Mid Scoop",
        "values": merge(
            {"GATE_THRESHOLD": "-45.0", "GATE_ATTACK": "0.0", "GATE_RANGE": "-35.0", "GATE_HOLD": "148.0"},
            band(0, "-21.61983489990234", "80.3070068359375"),
            band(1, "3.223139762878418", "220.588623046875", "2.037773132324219", "4.0"),
            band(2, "-5.2", "700.0", "1.23848557472229", "4.0"),
            band(4, "2.4", "14456.8212890625", "1.872231245040894", "1.0"),
            {"COMPRESSOR_ATTACK": "0.0", "COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0",
             "COMPRESSOR_KNEE": "1.0"}),
        "enabled": {"EQ_BAND_A_GAIN_1": ("3.0", "6.0"), "EQ_BAND_A_GAIN_2": ("-5.0", "0.0"),
                    "EQ_BAND_A_GAIN_4": ("0.0", "12.0"), "COMPRESSOR_RATIO": ("2.0", "6.0")},
        "ranges": {"EQ_MIX": ("0.0", "100.0"), "COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Warm",
        "values": merge(
            {"GATE_THRESHOLD": "-45.0", "GATE_RANGE": "-36.0", "GATE_HOLD": "148.0"},
            band(0, "-21.42148780822754", "67.23970031738281"),
            band(1, "1.6", "203.0", "3.203793525695801", "4.0"),
            band(2, "-1.4", "734.0", "3.0168616771698", "4.0"),
            band(3, None, "4000.0", "6.236966133117676", "4.0"),
            band(4, None, "14997.888671875", "3.073840856552124", "1.0"),
            {"COMPRESSOR_RELEASE": "252.0", "COMPRESSOR_RATIO": "2.0", "COMPRESSOR_KNEE": "1.0"}),
        "enabled": {"EQ_BAND_A_GAIN_1": ("0.0", "4.0"), "EQ_BAND_A_GAIN_2": ("-3.0", "0.0"),
                    "COMPRESSOR_RATIO": ("2.0", "6.0")},
        "ranges": {"COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Hard Comp",
        "values": merge(
            GATE_COMMON, LOW_CUT,
            band(1, "-2.9", "380.0", "0.7986922860145569", "4.0"),
            band(4, "2.9", "11667.7607421875"),
            {"COMPRESSOR_THRESHOLD": "-6.0", "COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "6.0",
             "COMPRESSOR_MAKEUP_GAIN": "4.0", "COMPRESSOR_KNEE": "1.0"}),
        "enabled": merge(EQ_MAPPINGS, {"COMPRESSOR_THRESHOLD": ("-20.0", "0.0"),
                                       "COMPRESSOR_RATIO": ("1.0", "10.0")}),
        "ranges": {"COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Soft Comp",
        "values": merge(
            GATE_COMMON, LOW_CUT,
            band(1, "-2.9", "330.0", "0.7986922264099121", "4.0"),
            band(4, "2.9", "11667.7607421875"),
            {"COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0"}),
        "enabled": merge(EQ_MAPPINGS, {"COMPRESSOR_THRESHOLD": ("-5.0", "0.0"),
                                       "COMPRESSOR_RATIO": ("2.0", "4.0")}),
        "ranges": merge({"EQ_MIX": ("0.0", "100.0")}, qs("0.0", "20.0"),
                        {"COMPRESSOR_ATTACK": ("20.4", "50.0"), "COMPRESSOR_RELEASE": ("250.0", "300.0")}),
    },
    {
        "name": "General",
        "values": merge(
            {"GATE_THRESHOLD": "-45.0", "GATE_RANGE": "-36.0", "GATE_HOLD": "148.0"},
            band(0, "-24.0", "53.27973175048828", "1.8"),
            band(1, "-2.9", "230.0", "0.7012954354286194", "4.0"),
            band(2, "-0.1983475685119629", "1318.800048828125", "3.0168616771698", "4.0"),
            band(3, None, "4000.0", "6.236965656280518"),
            band(4, "2.9", "11315.91015625"),
            {"COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0", "COMPRESSOR_KNEE": "1.0"}),
        "enabled": {"EQ_BAND_A_GAIN_0": ("-24.0", "-12.0"), "EQ_BAND_A_GAIN_1": ("-9.0", "-3.0"),
                    "EQ_BAND_A_GAIN_4": ("0.0", "12.0"), "COMPRESSOR_RATIO": ("2.0", "6.0")},
        "ranges": {"EQ_MIX": ("0.0", "100.0"), "EQ_BAND_TYPE_4": ("0.0", "1.0"),
                   "COMPRESSOR_RELEASE": ("0.0", "250.0")},
    },
    {
        "name": "Hard De-Esser",
        "values": merge(
            GATE_COMMON,
            {"DEESSER_THRESHOLD": "-36.0", "DEESSER_ATTACK": "20.0", "DEESSER_RELEASE": "32.0",
             "DEESSER_MIX": "0.0"},
            band(0, "-24.0", "53.0", "1.8"),
            band(1, "-2.9", "330.0", "0.7986922860145569", "4.0"),
            band(4, "2.9", "11596.533203125"),
            {"COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2",
             "COMPRESSOR_OLVANE_OFFSET": "-0.199999988079071"}),
        "enabled": merge(
            {"GATE_THRESHOLD": ("-44.7400016784668", "-10.0"),
             "GATE_RANGE": ("-42.43999862670898", "-12.06000137329102"),
             "DEESSER_THRESHOLD": ("-48.0", "-24.53000068664551"), "DEESSER_RANGE": ("1.0", "10.0")},
            EQ_MAPPINGS, {"COMPRESSOR_RATIO": ("1.779999971389771", "9.989999771118164")}),
        "ranges": {"GATE_HOLD": ("147.6199951171875", "1000.0"), "DEESSER_WIDTH": ("0.0", "0.76"),
                   "EQ_MIX": ("0", "100.0"), "COMPRESSOR_RELEASE": ("249.5299987792969", "500.0")},
    },
    {
        "name": "Hard Gate",
        "values": merge(
            GATE_COMMON, {"DEESSER_THRESHOLD": "-36.0"},
            band(0, "-24.0", "53.0", "1.8"),
            band(1, "-2.9", "330.0", "0.7986922860145569", "4.0"),
            band(4, "2.9", "11667.7607421875"),
            {"COMPRESSOR_RELEASE": "250.0", "COMPRESSOR_RATIO": "2.0",
             "COMPRESSOR_OLVANE_OFFSET": "-0.199999988079071"}),
        "enabled": merge(
            {"GATE_THRESHOLD": ("-40.0", "-10.0"), "GATE_RANGE": ("-60.0", "-29.52"),
             "DEESSER_THRESHOLD": ("-48.0", "-24.53000068664551"), "DEESSER_RANGE": ("1.0", "10.0")},
            EQ_MAPPINGS, {"COMPRESSOR_RATIO": ("2.0", "6.0")}),
        "ranges": merge({"EQ_MIX": ("0.0", "100.0")}, qs("0.0", "20.0"),
                        {"COMPRESSOR_RELEASE": ("0.0", "250.0")}),
    },
]

# Every preset that does not enable it keeps this disabled range for the de-esser threshold.
DEESSER_THRESHOLD_RANGE = ("-48.0", "0.0")

# ---------------------------------------------------------------- XML text

NEW_LINE = "\r\n"
WRAP = 60


def element(tag, attributes, children, indent):
    """One element and its children, indented and wrapped as the plug-in's XML writer does."""
    text = " " * indent + "<" + tag
    attribute_indent = indent + len(tag) + 1
    line_length = 0
    for name, value in attributes:
        if line_length > WRAP:
            text += NEW_LINE + " " * attribute_indent
            line_length = 0
        piece = ' %s="%s"' % (name, value)
        text += piece
        line_length += len(piece)
    if not children:
        return text + "/>"
    text += ">"
    for child in children:
        text += NEW_LINE + child(indent + 2)
    return text + NEW_LINE + " " * indent + "</" + tag + ">"


def node(tag, attributes, children=()):
    return lambda indent: element(tag, attributes, [c for c in children], indent)


def check_number(text, where):
    value = float(text)
    if not math.isfinite(value):
        raise ValueError("%s: %r is not a finite number" % (where, text))
    return text


def preset_document(preset):
    name = preset["name"]
    values, enabled, ranges = preset["values"], preset["enabled"], preset["ranges"]
    for pid in list(values) + list(enabled) + list(ranges):
        if pid not in ALL_IDS and pid not in OFFSET_IDS:
            raise ValueError("%s: unknown parameter %s" % (name, pid))
        if pid in enabled and pid in ranges:
            raise ValueError("%s: %s is both enabled and disabled" % (name, pid))

    modules = []
    for stem, parameters, bypass_id, offset_id in MODULES:
        parameter_attributes = [(pid, check_number(values[pid], name) if pid in values else float_text(default))
                                for pid, _, _, default in parameters]
        parameter_attributes.append((bypass_id, "0.0"))

        mappings = []
        for pid, start, end, _ in parameters:
            if pid in enabled:
                first, last = enabled[pid]
                flag = "1"
            else:
                first, last = ranges.get(pid, (float_text(start), float_text(end)))
                if pid == "DEESSER_THRESHOLD" and pid not in ranges:
                    first, last = DEESSER_THRESHOLD_RANGE
                flag = "0"
            mappings.append(node("ParameterMapping", [("id", pid), ("Start", check_number(first, name)),
                                                      ("End", check_number(last, name)), ("Bypass", flag)]))
        offset = check_number(values.get(offset_id, "0.0"), name)

        modules.append(node(stem, [], [
            node(stem + "Parameters", parameter_attributes),
            node(stem + "Mappings", [(offset_id, offset)], mappings),
        ]))

    root = node("PluginPreset", [("VOLUME_KNOB", "0.0"), ("OLVANE", "0.5")], modules)
    return '<?xml version="1.0" encoding="UTF-8"?>' + NEW_LINE + NEW_LINE + root(0) + NEW_LINE


def file_name(name):
    return name.replace(" ", "_").replace("-", "_") + ".xml"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "plugin", "resources")
    os.makedirs(folder, exist_ok=True)
    for preset in PRESETS:
        data = preset_document(preset).encode("utf-8")
        path = os.path.join(folder, file_name(preset["name"]))
        with open(path, "wb") as out:
            out.write(data)
        print("%-14s %5d bytes  %s" % (preset["name"], len(data), os.path.relpath(path, root)))


if __name__ == "__main__":
    main()
