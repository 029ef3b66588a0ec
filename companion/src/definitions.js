'use strict'
// What the module offers Companion: its actions, feedbacks, variables and
// presets, built from the panel's tables. `send(line)` sends a command line and
// resolves with its answer; `state()` is the client's copy of the state line.
const { CAMERAS, SCENES, LEVEL_MIN, LEVEL_MAX, OPTION_GROUPS, LEVEL_BARS, idOf } = require('./tables')

const rgb = (r, g, b) => (r << 16) | (g << 8) | b
const WHITE = rgb(255, 255, 255)
const BLACK = rgb(0, 0, 0)
const GREY = rgb(40, 40, 40)
const GREEN = rgb(0, 150, 0)
const AMBER = rgb(220, 140, 0)
const RED = rgb(200, 0, 0)

const cameraChoices = (withGroup) => {
	const choices = []
	for (let n = 1; n <= CAMERAS; n++) choices.push({ id: String(n), label: `Camera ${n}` })
	if (withGroup) choices.push({ id: 'GROUP', label: 'GROUP' })
	return choices
}
const sceneChoices = () => Array.from({ length: SCENES }, (_, i) => ({ id: String(i + 1), label: `Scene ${i + 1}` }))
const barChoices = () => LEVEL_BARS.map((b) => ({ id: b.name, label: b.label }))
const groupLabel = (name) => name.replace(/_/g, ' ')

// A dropdown of [id, label] pairs; the first is the default.
const dropdown = (id, label, pairs) => ({
	type: 'dropdown',
	id,
	label,
	choices: pairs.map(([choice, text]) => ({ id: choice, label: text })),
	default: pairs[0][0],
})
const pairsOf = (choices) => choices.map((c) => [c.id, c.label])
const cameraOption = (withGroup) => dropdown('camera', 'Camera', pairsOf(cameraChoices(withGroup)))
const sceneOption = () => dropdown('scene', 'Scene', pairsOf(sceneChoices()))
const barOption = () => ({ ...dropdown('bar', 'Level bar', pairsOf(barChoices())), default: 'IRIS/1' })
const directionOption = () =>
	dropdown('direction', 'Direction', [
		['up', 'Up'],
		['down', 'Down'],
	])

// A level as the `level` command takes it: =VALUE sets any value of the bar's range.
function levelLine(bar, value) {
	const v = Math.round(Number(value))
	if (!Number.isFinite(v) || v < LEVEL_MIN || v > LEVEL_MAX)
		throw new Error(`level ${value} is not in ${LEVEL_MIN}..${LEVEL_MAX}`)
	return `level ${bar} =${v}`
}

// A step: +N or -N from where the bar stands; the program stops it at the ends.
function stepLine(bar, step) {
	const s = Math.round(Number(step))
	if (!Number.isFinite(s) || s === 0) throw new Error(`step ${step} is not a whole number other than 0`)
	return `level ${bar} ${s > 0 ? '+' : '-'}${Math.abs(s)}`
}

function actions(send) {
	// An action whose one option is the word after the command's own.
	const word = (name, option, verb) => ({
		name,
		options: [option],
		callback: (a) => send(`${verb} ${a.options[option.id]}`),
	})
	const plain = (name, line) => ({ name, options: [], callback: () => send(line) })
	const out = {
		camera_select: word('Camera select', cameraOption(true), 'camera'),
		scene_recall: word('Scene recall', sceneOption(), 'scene'),
		scene_store: word('Scene store (STORE, then the scene)', sceneOption(), 'store'),
		copy: word('Copy the selected camera to another (COPY, then the camera)', cameraOption(false), 'copy'),
		level_set: {
			name: 'Level: set',
			options: [
				barOption(),
				{ type: 'number', id: 'value', label: 'Value', min: LEVEL_MIN, max: LEVEL_MAX, default: 0 },
			],
			callback: (a) => send(levelLine(a.options.bar, a.options.value)),
		},
		level_step: {
			name: 'Level: step (also for a rotary encoder)',
			options: [
				barOption(),
				{ type: 'number', id: 'step', label: 'Step (+ up, - down)', min: -255, max: 255, default: 1 },
			],
			callback: (a) => send(stepLine(a.options.bar, a.options.step)),
		},
		gain_step: word('GAIN step up/down', directionOption(), 'gain'),
		filter_step: word('FILTER up/down', directionOption(), 'filter'),
		call: word(
			'CALL press or release',
			dropdown('state', 'CALL', [
				['on', 'Press (on)'],
				['off', 'Release (off)'],
			]),
			'call',
		),
		auto_setup: word(
			'AUTO WHITE / AUTO BLACK',
			dropdown('which', 'Set-up', [
				['white', 'AUTO WHITE'],
				['black', 'AUTO BLACK'],
			]),
			'auto',
		),
		read_all: plain('Read all (camera to PC)', 'read'),
		send_all: plain('Send all (PC to camera)', 'send'),
		page_send: plain('Page send (1 page to camera)', 'page'),
	}
	for (const g of OPTION_GROUPS)
		out[`option_${idOf(g.name)}`] = word(`${groupLabel(g.name)} option`, captionOption(g), `option ${g.name}`)
	return out
}

function captionOption(group) {
	return dropdown(
		'caption',
		groupLabel(group.name),
		group.options.map((c) => [c, c]),
	)
}

function feedbacks(state, connected) {
	const lit = (bgcolor, color = WHITE) => ({ bgcolor, color })
	const boolean = (name, defaultStyle, options, test) => ({
		type: 'boolean',
		name,
		defaultStyle,
		options,
		callback: (f) => test(state(), f.options),
	})
	const out = {
		camera_selected: boolean('Camera selected', lit(GREEN), [cameraOption(true)], (s, o) => s.camera === o.camera),
		scene: boolean('Scene of the selected camera', lit(GREEN), [sceneOption()], (s, o) => s.scene === o.scene),
		tally: boolean('Tally lamp', lit(RED), [], (s) => s.tally === 'on'),
		call: boolean('CALL on', lit(AMBER, BLACK), [], (s) => s.call === 'on'),
		connected: boolean('Connected to the program', lit(GREEN), [], () => connected()),
		transfer: boolean(
			'Transfer under way',
			lit(AMBER, BLACK),
			[
				dropdown('kind', 'Transfer', [
					['any', 'Any'],
					['read', 'Read all'],
					['send', 'Send all or page send'],
				]),
			],
			(s, o) => {
				const t = s.transfer ?? 'none'
				return t !== 'none' && (o.kind === 'any' || t.startsWith(o.kind + ':'))
			},
		),
		level: boolean(
			'Level value',
			lit(GREEN),
			[
				barOption(),
				dropdown('comparison', 'Is', [
					['eq', '='],
					['ge', '>='],
					['le', '<='],
				]),
				{ type: 'number', id: 'value', label: 'Value', min: LEVEL_MIN, max: LEVEL_MAX, default: 0 },
			],
			(s, o) => {
				const v = s[o.bar]
				if (v === undefined) return false
				const n = Number(v)
				const want = Number(o.value)
				return o.comparison === 'ge' ? n >= want : o.comparison === 'le' ? n <= want : n === want
			},
		),
	}
	for (const g of OPTION_GROUPS)
		out[`option_${idOf(g.name)}`] = boolean(
			`${groupLabel(g.name)} option selected`,
			lit(GREEN),
			[captionOption(g)],
			(s, o) => s[g.name] === o.caption,
		)
	return out
}

// Each variable: its id, its name, and where its value comes from in the state.
function variables() {
	const fromState = (variableId, name, field) => ({ variableId, name, of: (state) => state[field] ?? '' })
	// One of the three GAIN step labels, as the panel shows it ("_" back to a blank).
	const gainLabel = (k, step) => ({
		variableId: `gain_label_${step.toLowerCase()}`,
		name: `GAIN step label ${step}`,
		of: (state) => (state.gain_labels ?? '').split(',')[k]?.replace(/_/g, ' ').trim() ?? '',
	})
	const out = [
		fromState('camera', 'Selected camera (1..8, GROUP)', 'camera'),
		fromState('scene', 'Scene of the selected camera', 'scene'),
		...OPTION_GROUPS.map((g) => fromState(idOf(g.name), `${groupLabel(g.name)} option`, g.name)),
		...LEVEL_BARS.map((b) => fromState(`level_${idOf(b.name)}`, `${b.label} level`, b.name)),
		fromState('tally', 'Tally lamp (on, off)', 'tally'),
		fromState('call', 'CALL (on, off)', 'call'),
		fromState('filter', 'FILTER position', 'filter'),
		fromState('gain_labels', 'GAIN step labels (LOW,MID,HIGH)', 'gain_labels'),
		...OPTION_GROUPS.find((g) => g.name === 'GAIN').options.map((step, k) => gainLabel(k, step)),
		fromState('port', 'Serial port', 'port'),
		fromState('ack', 'Ack mode (on, off)', 'ack'),
		fromState('camera_id', 'Camera ID addressing (on, off)', 'id'),
		fromState('fast_link', 'Fast Link (on, off)', 'fast'),
		fromState('transfer', 'Transfer under way (none, read:DONE/TOTAL, send:DONE/TOTAL)', 'transfer'),
		{ variableId: 'last_auto', name: 'Last auto set-up result' },
		{ variableId: 'last_error', name: 'Last error' },
		{ variableId: 'program', name: 'Program and version' },
	]
	return out
}

function presets(label) {
	const out = {}
	const style = (text, size = '14') => ({ text, size, color: WHITE, bgcolor: GREY })
	const press = (actionId, options = {}) => [{ down: [{ actionId, options }], up: [] }]
	const when = (feedbackId, options, bgcolor, color = WHITE) => ({ feedbackId, options, style: { bgcolor, color } })
	const button = (id, category, name, text, steps, fbs, extra = {}) => {
		out[id] = { type: 'button', category, name, style: style(text, extra.size), steps, feedbacks: fbs, ...extra.more }
	}

	for (const c of cameraChoices(true)) {
		const text = c.id === 'GROUP' ? 'GROUP' : `CAM ${c.id}`
		// The program has one tally lamp (the last tally a camera reported), not
		// one per camera: it is on the CALL button, never on every camera's.
		button(`camera_${c.id}`, 'Cameras', text, text, press('camera_select', { camera: c.id }), [
			when('camera_selected', { camera: c.id }, GREEN),
		])
	}
	for (const s of sceneChoices()) {
		button(`scene_${s.id}`, 'Scenes', `Scene ${s.id}`, `SCENE ${s.id}`, press('scene_recall', { scene: s.id }), [
			when('scene', { scene: s.id }, GREEN),
		])
		button(`store_${s.id}`, 'Scenes', `Store scene ${s.id}`, `STORE ${s.id}`, press('scene_store', { scene: s.id }), [])
	}
	for (const c of cameraChoices(false))
		button(`copy_${c.id}`, 'Scenes', `Copy to camera ${c.id}`, `COPY TO ${c.id}`, press('copy', { camera: c.id }), [])

	for (const g of OPTION_GROUPS) {
		const id = idOf(g.name)
		for (const caption of g.options)
			button(
				`option_${id}_${idOf(caption)}`,
				groupLabel(g.name),
				`${groupLabel(g.name)} ${caption}`,
				g.name === 'GAIN'
					? `GAIN\n${caption}\n$(${label}:gain_label_${caption.toLowerCase()})`
					: `${groupLabel(g.name)}\n${caption}`,
				press(`option_${id}`, { caption }),
				[when(`option_${id}`, { caption }, GREEN)],
			)
	}
	// GAIN shows its option, FILTER its position.
	for (const [group, actionId, variable] of [
		['GAIN', 'gain_step', 'gain'],
		['FILTER', 'filter_step', 'filter'],
	])
		for (const direction of ['up', 'down'])
			button(
				`${variable}_${direction}`,
				group,
				`${group} ${direction}`,
				`${group} ${direction === 'up' ? '▲' : '▼'}\n$(${label}:${variable})`,
				press(actionId, { direction }),
				[],
			)

	for (const b of LEVEL_BARS) {
		const variable = `$(${label}:level_${idOf(b.name)})`
		const step = (n) => [{ actionId: 'level_step', options: { bar: b.name, step: n } }]
		button(
			`level_${idOf(b.name)}_encoder`,
			'Levels',
			`${b.label} encoder (a turn is one step)`,
			`${b.label}\n${variable}`,
			[{ down: [], up: [], rotate_left: step(-1), rotate_right: step(1) }],
			[],
			{ more: { options: { rotaryActions: true } } },
		)
		button(
			`level_${idOf(b.name)}_up`,
			'Levels',
			`${b.label} +4`,
			`${b.label} +\n${variable}`,
			[{ down: step(4), up: [] }],
			[],
		)
		button(
			`level_${idOf(b.name)}_down`,
			'Levels',
			`${b.label} -4`,
			`${b.label} −\n${variable}`,
			[{ down: step(-4), up: [] }],
			[],
		)
	}

	button(
		'call',
		'CALL',
		'CALL held (lit by the tally lamp)',
		'CALL',
		[{ down: [{ actionId: 'call', options: { state: 'on' } }], up: [{ actionId: 'call', options: { state: 'off' } }] }],
		[when('call', {}, AMBER, BLACK), when('tally', {}, RED)],
	)
	button('auto_white', 'Auto set-up', 'AUTO WHITE', 'AUTO WHITE', press('auto_setup', { which: 'white' }), [])
	button('auto_black', 'Auto set-up', 'AUTO BLACK', 'AUTO BLACK', press('auto_setup', { which: 'black' }), [])
	button('auto_result', 'Auto set-up', 'Last result', `$(${label}:last_auto)`, [{ down: [], up: [] }], [], {
		size: '7',
	})

	const transfer = (id, name, text, actionId, kind) =>
		button(id, 'Transfers', name, text, press(actionId), [when('transfer', { kind }, AMBER, BLACK)])
	transfer('read_all', 'Read all', `READ ALL\n$(${label}:transfer)`, 'read_all', 'read')
	transfer('send_all', 'Send all', `SEND ALL\n$(${label}:transfer)`, 'send_all', 'send')
	transfer('page_send', 'Page send', 'PAGE SEND', 'page_send', 'send')
	return out
}

module.exports = { actions, feedbacks, variables, presets, levelLine, stepLine }
