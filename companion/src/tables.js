'use strict'
// The panel's controls by the names the remote lines give them: a blank in a
// panel name is "_". Keep these in the panel's order and spelling: the option
// groups and captions are the program's table of mode switch groups
// (src/panel/panelgroups.h), the level bars its register map's levels
// (src/protocol/registermap.h), GROUP/K with K 1 for red or the only bar and 2
// for blue, and the bar's caption. test/tables.test.js reads both from the
// program's sources and fails when they part.

const CAMERAS = 8
const SCENES = 4
const LEVEL_MIN = -128
const LEVEL_MAX = 127

// Each mode switch group and its option captions, left to right on the panel.
// MONITOR_SEL is on the panel only for camera types that have it.
const OPTION_GROUPS = [
	{ name: 'BARS', options: ['OFF', 'ON'] },
	{ name: 'DTL', options: ['ON', 'OFF'] },
	{ name: 'SHUTTER', options: ['OFF', 'ON'] },
	{ name: 'GAIN', options: ['LOW', 'MID', 'HIGH'] },
	{ name: 'WHT_BAL', options: ['PRESET', 'MEMORY', 'AUTO'] },
	{ name: 'IRIS', options: ['MANUAL', 'REMOTE', 'AUTO'] },
	{ name: 'MONITOR_SEL', options: ['R', 'G', 'B', 'ENCR'] },
]

// Each level bar: its name on the state line and in `level`, and a caption.
const LEVEL_BARS = [
	{ name: 'M.BLK/1', label: 'M.BLK' },
	{ name: 'IRIS/1', label: 'IRIS' },
	{ name: 'DTL/1', label: 'DTL' },
	{ name: 'GAIN/1', label: 'R GAIN' },
	{ name: 'GAIN/2', label: 'B GAIN' },
	{ name: 'BLACK/1', label: 'R BLACK' },
	{ name: 'BLACK/2', label: 'B BLACK' },
]

// A name as a Companion id: lower case, "_" for anything but letters and digits.
function idOf(name) {
	return name.toLowerCase().replace(/[^a-z0-9]+/g, '_')
}

module.exports = { CAMERAS, SCENES, LEVEL_MIN, LEVEL_MAX, OPTION_GROUPS, LEVEL_BARS, idOf }
