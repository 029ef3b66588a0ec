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

const cameraOption = (withGroup) => ({
	type: 'dropdown',
	id: 'camera',
	label: 'Camera',
	choices: cameraChoices(withGroup),
	default: '1',
})
const sceneOption = () => ({ type: 'dropdown', id: 'scene', label: 'Scene', choices: sceneChoices(), default: '1' })
const barOption = () => ({ type: 'dropdown', id: 'bar', label: 'Level bar', choices: barChoices(), default: 'IRIS/1' })
const directionOption = () => ({
	type: 'dropdown',
	id: 'direction',
	label: 'Direction',
	choices: [
		{ id: 'up', label: 'Up' },
		{ id: 'down', label: 'Down' },
	],
	default: 'up',
})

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
	const plain = (name, line) => ({ name, options: [], callback: () => send(line) })
	const out = {
		camera_select: {
			name: 'Camera select',
			options: [cameraOption(true)],
			callback: (a) => send(`camera ${a.options.camera}`),
		},
		scene_recall: {
			name: 'Scene recall',
			options: [sceneOption()],
			callback: (a) => send(`scene ${a.options.scene}`),
		},
		scene_store: {
			name: 'Scene store (STORE, then the scene)',
			options: [sceneOption()],
			callback: (a) => send(`store ${a.options.scene}`),
		},
		copy: {
			name: 'Copy the selected camera to another (COPY, then the camera)',
			options: [cameraOption(false)],
			callback: (a) => send(`copy ${a.options.camera}`),
		},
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
		gain_step: {
			name: 'GAIN step up/down',
			options: [directionOption()],
			callback: (a) => send(`gain ${a.options.direction}`),
		},
		filter_step: {
			name: 'FILTER up/down',
			options: [directionOption()],
			callback: (a) => send(`filter ${a.options.direction}`),
		},
		call: {
			name: 'CALL press or release',
			options: [
				{
					type: 'dropdown',
					id: 'state',
					label: 'CALL',
					choices: [
						{ id: 'on', label: 'Press (on)' },
						{ id: 'off', label: 'Release (off)' },
					],
					default: 'on',
				},
			],
			callback: (a) => send(`call ${a.options.state}`),
		},
		auto_setup: {
			name: 'AUTO WHITE / AUTO BLACK',
			options: [
				{
					type: 'dropdown',
					id: 'which',
					label: 'Set-up',
					choices: [
						{ id: 'white', label: 'AUTO WHITE' },
						{ id: 'black', label: 'AUTO BLACK' },
					],
					default: 'white',
				},
			],
			callback: (a) => send(`auto ${a.options.which}`),
		},
		read_all: plain('Read all (camera to PC)', 'read'),
		send_all: plain('Send all (PC to camera)', 'send'),
		page_send: plain('Page send (1 page to camera)', 'page'),
	}
	for (const g of OPTION_GROUPS) {
		out[`option_${idOf(g.name)}`] = {
			name: `${groupLabel(g.name)} option`,
			options: [captionOption(g)],
			callback: (a) => send(`option ${g.name} ${a.options.caption}`),
		}
	}
	return out
}

function captionOption(group) {
	return {
		type: 'dropdown',
		id: 'caption',
		label: groupLabel(group.name),
		choices: group.options.map((c) => ({ id: c, label: c })),
		default: group.options[0],
	}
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
				{
					type: 'dropdown',
					id: 'kind',
					label: 'Transfer',
					choices: [
						{ id: 'any', label: 'Any' },
						{ id: 'read', label: 'Read all' },
						{ id: 'send', label: 'Send all or page send' },
					],
					default: 'any',
				},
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
				{
					type: 'dropdown',
					id: 'comparison',
					label: 'Is',
					choices: [
						{ id: 'eq', label: '=' },
						{ id: 'ge', label: '>=' },
						{ id: 'le', label: '<=' },
					],
					default: 'eq',
				},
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
	const fromState = (variableId, name, field) => ({ variableId, name, field })
	const out = [
		fromState('camera', 'Selected camera (1..8, GROUP)', 'camera'),
		fromState('scene', 'Scene of the selected camera', 'scene'),
		...OPTION_GROUPS.map((g) => fromState(idOf(g.name), `${groupLabel(g.name)} option`, g.name)),
		...LEVEL_BARS.map((b) => fromState(`level_${idOf(b.name)}`, `${b.label} level`, b.name)),
		fromState('tally', 'Tally lamp (on, off)', 'tally'),
		fromState('call', 'CALL (on, off)', 'call'),
		fromState('filter', 'FILTER position', 'filter'),
		fromState('gain_labels', 'GAIN step labels (LOW,MID,HIGH)', 'gain_labels'),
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
		button(`camera_${c.id}`, 'Cameras', text, text, press('camera_select', { camera: c.id }), [
			when('camera_selected', { camera: c.id }, GREEN),
			when('tally', {}, RED),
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
				`${groupLabel(g.name)}\n${caption}`,
				press(`option_${id}`, { caption }),
				[when(`option_${id}`, { caption }, GREEN)],
			)
	}
	for (const direction of ['up', 'down']) {
		button(`gain_${direction}`, 'GAIN', `GAIN ${direction}`, `GAIN ${direction === 'up' ? '▲' : '▼'}\n$(${label}:gain)`,
			press('gain_step', { direction }), [])
		button(`filter_${direction}`, 'FILTER', `FILTER ${direction}`,
			`FILTER ${direction === 'up' ? '▲' : '▼'}\n$(${label}:filter)`, press('filter_step', { direction }), [])
	}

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
		button(`level_${idOf(b.name)}_up`, 'Levels', `${b.label} +4`, `${b.label} +\n${variable}`, [
			{ down: step(4), up: [] },
		], [])
		button(`level_${idOf(b.name)}_down`, 'Levels', `${b.label} -4`, `${b.label} −\n${variable}`, [
			{ down: step(-4), up: [] },
		], [])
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
	button('auto_result', 'Auto set-up', 'Last result', `$(${label}:last_auto)`, [{ down: [], up: [] }], [], { size: '7' })

	const transfer = (id, name, text, actionId, kind) =>
		button(id, 'Transfers', name, text, press(actionId), [when('transfer', { kind }, AMBER, BLACK)])
	transfer('read_all', 'Read all', `READ ALL\n$(${label}:transfer)`, 'read_all', 'read')
	transfer('send_all', 'Send all', `SEND ALL\n$(${label}:transfer)`, 'send_all', 'send')
	transfer('page_send', 'Page send', 'PAGE SEND', 'page_send', 'send')
	return out
}

module.exports = { actions, feedbacks, variables, presets, levelLine, stepLine }
