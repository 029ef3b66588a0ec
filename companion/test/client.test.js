'use strict'
// The protocol client: its line and event reading on their own, then against
// the real program on the simulated camera line.
const test = require('node:test')
const assert = require('node:assert/strict')
const {
	StudiocamClient,
	CommandError,
	LineSplitter,
	Status,
	parseEvent,
	parseStateLine,
	parseHello,
} = require('../src/client')
const net = require('node:net')
const { startProgram, waitFor, LineClient } = require('./helpers')

test('lines are cut at LF wherever the chunks end, CR LF as LF', () => {
	const cases = [
		{ chunks: ['OK\n'], lines: ['OK'] },
		{ chunks: ['O', 'K', '\n'], lines: ['OK'] },
		{ chunks: ['OK\r\n* camera 2\r', '\n'], lines: ['OK', '* camera 2'] },
		{ chunks: ['OK\nOK\nERR value', ' out of range\n'], lines: ['OK', 'OK', 'ERR value out of range'] },
		{ chunks: ['\n', 'half'], lines: [''] },
	]
	for (const { chunks, lines } of cases) {
		const splitter = new LineSplitter()
		assert.deepEqual(
			chunks.flatMap((c) => splitter.push(c)),
			lines,
			JSON.stringify(chunks),
		)
	}
})

test('events are read as what they tell', () => {
	const cases = [
		['camera 3', { kind: 'field', field: 'camera', value: '3', camera: undefined }],
		['camera GROUP', { kind: 'field', field: 'camera', value: 'GROUP', camera: undefined }],
		['tally on', { kind: 'field', field: 'tally', value: 'on', camera: undefined }],
		['BARS ON', { kind: 'field', field: 'BARS', value: 'ON', camera: undefined }],
		['M.BLK/1 12 camera=3', { kind: 'field', field: 'M.BLK/1', value: '12', camera: '3' }],
		['transfer read:12/39', { kind: 'field', field: 'transfer', value: 'read:12/39', camera: undefined }],
		['port /dev/ttyUSB0', { kind: 'field', field: 'port', value: '/dev/ttyUSB0', camera: undefined }],
		['port lost', { kind: 'port', lost: true }],
		['read done', { kind: 'done', transfer: 'read' }],
		['send done', { kind: 'done', transfer: 'send' }],
		['auto white OK : COLOR TEMP.=3200K', { kind: 'auto', which: 'white', text: 'OK : COLOR TEMP.=3200K' }],
		['auto black NG : IRIS IS NOT CLOSED', { kind: 'auto', which: 'black', text: 'NG : IRIS IS NOT CLOSED' }],
		['message No Acknowledge', { kind: 'message', text: 'No Acknowledge' }],
	]
	for (const [line, event] of cases) assert.deepEqual(parseEvent(line), event, line)
})

test('state line and hello', () => {
	const fields = parseStateLine(
		'camera=2 scene=1 BARS=ON IRIS=AUTO MONITOR_SEL=ENCR M.BLK/1=-4 tally=off filter=- gain_labels=0dB,9dB,18dB',
	)
	assert.deepEqual(fields, {
		camera: '2',
		scene: '1',
		BARS: 'ON',
		IRIS: 'AUTO',
		MONITOR_SEL: 'ENCR',
		'M.BLK/1': '-4',
		tally: 'off',
		filter: '-',
		gain_labels: '0dB,9dB,18dB',
	})
	assert.deepEqual(parseHello('studiocam 1.4.0 protocol 2'), { name: 'studiocam', version: '1.4.0', protocol: 2 })
	assert.equal(parseHello('ERR unknown command'), undefined)
})

function client(port, options = {}) {
	const c = new StudiocamClient({ host: '127.0.0.1', port, firstDelay: 50, maxDelay: 200, ...options })
	c.start()
	return c
}

test('against the program', async (t) => {
	const program = await startProgram()
	t.after(() => program.stop())

	await t.test('gets the state after connecting, and its commands act on the cameras', async () => {
		const c = client(program.port)
		t.after(() => c.close())
		await waitFor(() => c.connected, 'the connection')
		assert.match(c.state.camera, /^([1-8]|GROUP)$/)
		assert.ok('IRIS/1' in c.state && 'BARS' in c.state, 'the whole state line')

		assert.equal(await c.command('camera 2'), 'OK')
		await c.command('option BARS OFF')
		await c.command('level IRIS =40')
		await waitFor(() => c.state.camera === '2' && c.state.BARS === 'OFF' && c.state['IRIS/1'] === '40', 'the state')
		assert.equal(await c.command('option BARS ON'), 'OK')
		assert.equal(await c.command('level IRIS +4'), 'OK')
		assert.equal(await c.command('call on'), 'OK')
		await waitFor(
			() => c.state.BARS === 'ON' && c.state['IRIS/1'] === '44' && c.state.call === 'on',
			'the changes told',
		)
		await c.command('call off')
		await waitFor(() => c.state.call === 'off', 'CALL released')
	})

	await t.test('answers are matched to their commands in order, a refusal to its own', async () => {
		const c = client(program.port)
		t.after(() => c.close())
		await waitFor(() => c.connected, 'the connection')
		await c.command('camera 2')
		const answers = await Promise.allSettled([
			c.command('level IRIS =10'),
			c.command('get'),
			c.command('level IRIS 200'),
			c.command('level IRIS +5'),
			c.command('get'),
		])
		assert.equal(answers[0].value, 'OK')
		assert.equal(parseStateLine(answers[1].value)['IRIS/1'], '10')
		assert.ok(answers[2].reason instanceof CommandError)
		assert.equal(answers[2].reason.reason, 'value out of range')
		assert.equal(answers[3].value, 'OK')
		assert.equal(parseStateLine(answers[4].value)['IRIS/1'], '15')
		assert.ok(c.connected, 'a refusal keeps the connection')
	})

	await t.test('follows what another client changes', async () => {
		const c = client(program.port)
		t.after(() => c.close())
		await waitFor(() => c.connected, 'the connection')
		const other = new LineClient(program.port)
		t.after(() => other.close())
		assert.equal(await other.ask('camera 3'), 'OK')
		await waitFor(() => c.state.camera === '3', 'the camera the other client selected')
		// Every field is an event from protocol 2 on; before it only the camera, scene and tally are.
		if (c.protocol < 2) {
			t.diagnostic(`the program speaks protocol ${c.protocol}: an option another client sets is not told`)
			return
		}
		assert.equal(await other.ask('option GAIN HIGH'), 'OK')
		await waitFor(() => c.state.GAIN === 'HIGH', 'the option the other client set')
	})

	await t.test('without a connection a command fails at once', async () => {
		const c = new StudiocamClient({ host: '127.0.0.1', port: program.port })
		await assert.rejects(c.command('get'), /not connected/)
	})
})

test('connects again, with growing pauses, when the program comes back', async (t) => {
	const first = await startProgram()
	const c = client(first.port)
	t.after(() => c.close())
	await waitFor(() => c.connected, 'the connection')
	const statuses = []
	c.on('status', (s) => statuses.push(s))
	await first.stop()
	await waitFor(() => c.status !== Status.Ok, 'the connection lost')
	await new Promise((r) => setTimeout(r, 400)) // a few tries against a closed port
	const second = await startProgram({ port: first.port })
	t.after(() => second.stop())
	await waitFor(() => c.connected, 'the connection again', 15000)
	assert.ok(statuses.includes(Status.Disconnected))
	assert.ok(statuses.includes(Status.Connecting))
	assert.match(c.state.camera, /^([1-8]|GROUP)$/, 'the state read again')
})

test('the token', async (t) => {
	const program = await startProgram({ token: 's3cret-words' })
	t.after(() => program.stop())
	const cases = [
		{ token: 's3cret-words', status: Status.Ok },
		{ token: 'wrong', status: Status.AuthFailure },
		{ token: '', status: Status.AuthFailure },
	]
	for (const { token, status } of cases) {
		const c = client(program.port, { token })
		await waitFor(() => c.status === status, `status ${status} with token "${token}"`)
		// A refused token stays refused over the new tries.
		if (status === Status.AuthFailure) {
			await new Promise((r) => setTimeout(r, 300))
			assert.equal(c.status, Status.AuthFailure)
		}
		c.close()
	}
})

// A scripted program: `answer(line, socket)` writes what it answers to each line.
async function scripted(t, answer) {
	const server = { received: [], peer: undefined }
	const listener = net.createServer((socket) => {
		server.peer = socket
		socket.setEncoding('latin1')
		let rest = ''
		socket.on('data', (text) => {
			const lines = (rest + text).split('\n')
			rest = lines.pop()
			for (const line of lines) {
				server.received.push(line)
				socket.write(answer(line))
			}
		})
	})
	await new Promise((r) => listener.listen(0, '127.0.0.1', r))
	t.after(() => listener.close())
	server.port = listener.address().port
	return server
}

// A program of protocol 2 tells every field as an event: the state follows the
// events alone, with no `get` after the first, and a field of another camera
// is kept apart from the selected camera's.
test('with protocol 2 the events alone keep the state', async (t) => {
	const server = await scripted(t, (line) => {
		if (line === 'hello') return 'studiocam 9.9.9 protocol 2\n'
		if (line === 'cameras') return '1=S20:1 2=S30:C02 3=-:-\n'
		if (line === 'get') return 'camera=1 scene=1 BARS=OFF M.BLK/1=0 tally=off call=off\n'
		return '* BARS ON\nOK\n'
	})
	const c = client(server.port)
	t.after(() => c.close())
	await waitFor(() => c.connected, 'the connection')
	assert.equal(c.protocol, 2)
	assert.deepEqual(c.cameras['2'], { type: 'S30', id: 'C02' })

	assert.equal(await c.command('option BARS ON'), 'OK')
	assert.equal(c.state.BARS, 'ON', 'the event before the answer')
	server.peer.write('* M.BLK/1 12 camera=3\n* call on\n* camera 2\n* M.BLK/1 -4\n')
	await waitFor(() => c.state.camera === '2', 'the camera event')
	assert.equal(c.state.call, 'on')
	assert.equal(c.state['M.BLK/1'], '-4')
	assert.deepEqual(c.cameraStates['3'], { 'M.BLK/1': '12' })
	await new Promise((r) => setTimeout(r, 100))
	assert.deepEqual(
		server.received.filter((l) => l === 'get'),
		['get'],
		'one get, after connecting',
	)
})

// A program from before protocol 2 does not know `hello` and tells only camera,
// scene and tally: the client reads the state line again after each command,
// and keeps CALL, which that line lacks, as its last command made it.
test('before protocol 2 the state is read again after each command', async (t) => {
	let bars = 'OFF'
	const server = await scripted(t, (line) => {
		if (line === 'hello') return 'ERR unknown command\n'
		if (line === 'get') return `camera=1 scene=1 BARS=${bars} tally=off\n`
		if (line === 'option BARS ON') bars = 'ON'
		return 'OK\n'
	})
	const c = client(server.port)
	t.after(() => c.close())
	await waitFor(() => c.connected, 'the connection')
	assert.equal(c.protocol, 1)
	assert.ok(!server.received.includes('cameras'), 'no protocol 2 commands')
	await c.command('option BARS ON')
	await waitFor(() => c.state.BARS === 'ON', 'the state read again')
	await c.command('call on')
	await waitFor(() => c.state.call === 'on', 'CALL as the command made it')
	await c.command('option BARS ON')
	await new Promise((r) => setTimeout(r, 50))
	assert.equal(c.state.call, 'on', 'kept over the next state line')
	// The program releases CALL when the client goes: not kept over a new connection.
	server.peer.destroy()
	await waitFor(() => !c.connected, 'the connection lost')
	await waitFor(() => c.connected, 'the connection again')
	assert.equal(c.state.call, undefined)
})
