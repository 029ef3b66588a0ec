'use strict'
// The module's entry under a small fake Companion, over its IPC channel,
// against the real program on the simulated camera line: actions carried out
// on the cameras come back as feedbacks and variables.
const test = require('node:test')
const assert = require('node:assert/strict')
const { FakeHost } = require('./fakehost')
const { startProgram, waitFor, LineClient } = require('./helpers')
const { parseStateLine } = require('../src/client')
const { OPTION_GROUPS, LEVEL_BARS, idOf } = require('../src/tables')

const TOKEN = 'panel-token'

test('the module on the simulated cameras', async (t) => {
	const program = await startProgram({ token: TOKEN })
	t.after(() => program.stop())
	const host = new FakeHost()
	t.after(() => host.destroy())
	await host.init({ host: '127.0.0.1', port: program.port }, { token: TOKEN })
	await waitFor(() => host.status === 'ok', `status ok (${JSON.stringify(host.statuses)})\n${host.output}`)
	await host.placeFeedbacks({
		cam2: ['camera_selected', { camera: '2' }],
		barsOn: ['option_bars', { caption: 'ON' }],
		iris44: ['level', { bar: 'IRIS/1', comparison: 'eq', value: 44 }],
		call: ['call', {}],
		connected: ['connected', {}],
		sending: ['transfer', { kind: 'send' }],
	})
	await waitFor(() => host.feedbackValues.connected === true, 'the connected feedback')

	const act = async (actionId, options) => {
		const result = await host.action(actionId, options)
		assert.equal(result.success, true, `${actionId}: ${result.errorMessage}`)
	}
	const lit = (id, value, what) => waitFor(() => host.feedbackValues[id] === value, what)
	// What the program itself says, asked by a second client.
	const watcher = new LineClient(program.port)
	t.after(() => watcher.close())
	assert.equal(await watcher.ask(`auth ${TOKEN}`), 'OK')
	const programSays = async () => parseStateLine(await watcher.ask('get'))

	await t.test('camera select', async () => {
		await act('camera_select', { camera: '2' })
		await lit('cam2', true, 'camera 2 lit')
		assert.equal(host.variables.camera, '2')
		assert.equal((await programSays()).camera, '2')
		// Camera 2's type steps its gain 0, 9 and 18 dB: the label without the blank the line writes "_".
		await waitFor(() => host.variables.gain_label_mid === '9dB', `the MID label (${host.variables.gain_labels})`)
	})

	await t.test('an option', async () => {
		await act('option_bars', { caption: 'OFF' })
		await lit('barsOn', false, 'BARS ON dark')
		await act('option_bars', { caption: 'ON' })
		await lit('barsOn', true, 'BARS ON lit')
		assert.equal(host.variables.bars, 'ON')
		assert.equal((await programSays()).BARS, 'ON')
	})

	await t.test('a level set and a step', async () => {
		await act('level_set', { bar: 'IRIS/1', value: 40 })
		await waitFor(() => host.variables.level_iris_1 === '40', 'IRIS at 40')
		assert.equal(host.feedbackValues.iris44, false)
		await act('level_step', { bar: 'IRIS/1', step: 4 })
		await lit('iris44', true, 'IRIS at 44')
		assert.equal(host.variables.level_iris_1, '44')
		assert.equal((await programSays())['IRIS/1'], '44')
	})

	await t.test('CALL held and released', async () => {
		await act('call', { state: 'on' })
		await lit('call', true, 'CALL lit')
		assert.equal(host.variables.call, 'on')
		// The state line has CALL from protocol 2 on.
		const said = await programSays()
		if ('call' in said) assert.equal(said.call, 'on')
		await act('call', { state: 'off' })
		await lit('call', false, 'CALL dark')
	})

	await t.test('a page send lit while it runs, and an auto set-up result', async () => {
		await act('page_send')
		await waitFor(() => host.feedbackHistory.sending?.includes(true), 'the transfer lit')
		await lit('sending', false, 'the transfer over')
		await act('auto_setup', { which: 'white' })
		await waitFor(() => /^white (OK|NG)/.test(host.variables.last_auto ?? ''), 'the auto white result')
	})

	await t.test('a refusal fails the action and is the last error', async () => {
		await act('camera_select', { camera: 'GROUP' })
		await lit('cam2', false, 'camera 2 dark')
		const result = await host.action('copy', { camera: '3' })
		assert.equal(result.success, false)
		assert.match(result.errorMessage, /GROUP is selected/)
		assert.match(host.variables.last_error, /GROUP is selected/)
		const local = await host.action('level_set', { bar: 'IRIS/1', value: 300 })
		assert.equal(local.success, false, 'a value off the bar is not sent')
	})

	await t.test('a wrong token, bad settings, and the program gone', async () => {
		await host.call('updateConfigAndLabel', {
			label: 'studiocam',
			config: { host: '127.0.0.1', port: program.port },
			secrets: { token: 'not-it' },
		})
		await waitFor(() => host.status === 'authentication_failure', 'authentication failure')
		await host.call('updateConfigAndLabel', { label: 'studiocam', config: { host: '', port: 9000 }, secrets: {} })
		await waitFor(() => host.status === 'bad_config', 'bad config')
		await host.call('updateConfigAndLabel', {
			label: 'studiocam',
			config: { host: '127.0.0.1', port: program.port },
			secrets: { token: TOKEN },
		})
		await waitFor(() => host.status === 'ok', 'ok again')
		await program.stop()
		await waitFor(() => host.status === 'disconnected' || host.status === 'connecting', 'disconnected')
		await lit('connected', false, 'the connected feedback dark')
	})
})

test('the definitions offer every group, bar and preset page', async (t) => {
	const host = new FakeHost()
	t.after(() => host.destroy())
	// Nothing listens on port 1: the definitions come all the same.
	await host.init({ host: '127.0.0.1', port: 1 }, {})
	await waitFor(() => host.definitions.presets, 'the presets')
	const actions = new Set(host.definitions.actions.map((a) => a.id))
	const feedbacks = new Set(host.definitions.feedbacks.map((f) => f.id))
	const variables = new Set(host.definitions.variables.map((v) => v.id))
	for (const g of OPTION_GROUPS) {
		assert.ok(actions.has(`option_${idOf(g.name)}`), g.name)
		assert.ok(feedbacks.has(`option_${idOf(g.name)}`), g.name)
		assert.ok(variables.has(idOf(g.name)), g.name)
	}
	for (const b of LEVEL_BARS) assert.ok(variables.has(`level_${idOf(b.name)}`), b.name)
	const categories = new Set(host.definitions.presets.map((p) => p.category))
	for (const c of [
		'Cameras',
		'Scenes',
		'Levels',
		'CALL',
		'Auto set-up',
		'Transfers',
		...OPTION_GROUPS.map((g) => g.name.replace(/_/g, ' ')),
	])
		assert.ok(categories.has(c), `preset page ${c}`)
	const encoders = host.definitions.presets.filter((p) => p.options?.rotaryActions)
	assert.equal(encoders.length, LEVEL_BARS.length, 'an encoder preset for each level bar')
	// Every preset's actions and feedbacks are the module's own.
	for (const p of host.definitions.presets)
		for (const step of p.steps)
			for (const a of [...step.down, ...step.up, ...(step.rotate_left ?? []), ...(step.rotate_right ?? [])])
				assert.ok(actions.has(a.actionId), `${p.id}: ${a.actionId}`)
})
